// The trend's time axis: which pixel column a time falls in, the clock times the
// axis is labelled with, and their texts.
#pragma once

#include <string>
#include <vector>

#include "common/LocalSeconds.h"

namespace tarnix {

// The steps between labelled clock times, in seconds: 1, 2, 5, 10, 15 and 30
// minutes, 1, 2, 3, 6 and 12 hours. Each divides a day, so that a multiple of
// the step since 1970 is a multiple of it since midnight.
constexpr LocalSeconds TimeSteps[] = {60,   120,   300,   600,   900,   1800,   3600,
                                      7200, 10800, 21600, 43200, 86400, 172800, 604800};

// The shortest step whose labels lie at least labelSpacing pixels apart when
// span seconds fill width columns; the longest step when none does.
LocalSeconds ChooseTimeStep(LocalSeconds span, int width, int labelSpacing);

// The multiples of step in [start, end], in order.
std::vector<LocalSeconds> TimeTicks(LocalSeconds start, LocalSeconds end, LocalSeconds step);

// The column time lies in when [start, start + span] fills columns 0 … width − 1:
// column c holds [start + c·span/width, start + (c + 1)·span/width), and the end
// of the span falls in the last column. Times outside are held at the ends.
int TimeColumn(LocalSeconds time, LocalSeconds start, LocalSeconds span, int width);

// The time in the middle of column, rounded down to a second.
LocalSeconds ColumnTime(int column, LocalSeconds start, LocalSeconds span, int width);

// "09:15", the label of a clock time.
std::string ClockText(LocalSeconds time);

// A time axis label: the clock time; over a span longer than a day, a
// midnight is labelled with its month and day ("03-07", as wide as "00:00").
std::string TimeLabelText(LocalSeconds time, LocalSeconds span);

}  // namespace tarnix
