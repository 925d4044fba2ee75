/*
 * Converts between times and pixel columns in whole seconds and picks the clock times to label.
 * ChooseTimeStep gives the step that TimeTicks walks by.
 */
#include "trend/TimeAxis.h"

#include <algorithm>
#include <cstdio>

namespace tarnix {

LocalSeconds ChooseTimeStep(LocalSeconds span, int width, int labelSpacing) {
    for (const LocalSeconds step : TimeSteps) {
        // Multiplied out to avoid a rounded division: for 3600 seconds over 600 columns and a
        // spacing of 50, the step 300 is the first to reach 180000.
        if (step * width >= LocalSeconds{labelSpacing} * span) {
            return step;
        }
    }
    return std::end(TimeSteps)[-1];
}

std::vector<LocalSeconds> TimeTicks(LocalSeconds start, LocalSeconds end, LocalSeconds step) {
    std::vector<LocalSeconds> ticks;
    // The first multiple at or after start, for times before 1970 too.
    LocalSeconds tick = start / step * step;
    // Division rounds toward zero: with step 60, start 130 gives 120 and moves on to 180, while
    // -130 gives -120, already inside.
    if (tick < start) {
        tick += step;
    }
    for (; tick <= end; tick += step) {
        ticks.push_back(tick);
    }
    return ticks;
}

int TimeColumn(LocalSeconds time, LocalSeconds start, LocalSeconds span, int width) {
    if (time <= start || span <= 0) {
        return 0;
    }
    const LocalSeconds column = (time - start) * width / span;
    // The period's very end works out as width, one past the last column.
    return static_cast<int>(std::min<LocalSeconds>(column, width - 1));
}

LocalSeconds ColumnTime(int column, LocalSeconds start, LocalSeconds span, int width) {
    // Half a column is added by doubling: column 0 of 600 over 3600 seconds gives 3600 / 1200 = 3
    // seconds.
    return start + (2 * LocalSeconds{column} + 1) * span / (2 * LocalSeconds{width});
}

std::string ClockText(LocalSeconds time) {
    const LocalTime clock = ToLocalTime(time);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", clock.hour, clock.minute);
    return text;
}

std::string TimeLabelText(LocalSeconds time, LocalSeconds span) {
    if (span <= SecondsPerDay || (time % SecondsPerDay + SecondsPerDay) % SecondsPerDay != 0) {
        return ClockText(time);
    }
    const LocalTime day = ToLocalTime(time);
    char text[8];
    std::snprintf(text, sizeof text, "%02d-%02d", day.month, day.day);
    return text;
}

}  // namespace tarnix
