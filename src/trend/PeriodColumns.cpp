/*
 * Reduces a period's polls, one at a time and in time order, to fine columns and running figures
 * per channel. Add decides whether a poll joins the one before it, and that decides both the drawn
 * line and the time counted beyond a limit. Columns later merges the fine columns into the plot's
 * width, so a change of width needs no second reading of the polls.
 */
#include "trend/PeriodColumns.h"

#include <algorithm>
#include <cstdlib>

#include "trend/TimeAxis.h"

namespace tarnix {

MilliDegrees ChannelFigures::Mean() const {
    if (readings == 0) {
        return NoMilliDegrees;
    }
    // Half the count is added to the sum's magnitude before dividing, and the sign is put back
    // after: sum -5 over 2 readings gives (5 + 1) / 2 = 3, so -3.
    const std::int64_t mean = (std::llabs(sum) + readings / 2) / readings;
    return static_cast<MilliDegrees>(sum < 0 ? -mean : mean);
}

PeriodColumns::PeriodColumns(LocalSeconds start, LocalSeconds span,
                             const std::array<PeriodLimits, ChannelCount>& limits, int resolution)
    : start_(start),
      span_(span),
      resolution_(resolution),
      limits_(limits),
      columns_(static_cast<std::size_t>(resolution) * ChannelCount) {
    previous_.fill(NoMilliDegrees);
}

void PeriodColumns::Add(LocalSeconds time, const MilliReadings& readings) {
    // A poll that is no later than the last is dropped before it changes anything. before_ holds a
    // real time only once seen_ is above 0.
    if (time > start_ + span_ || (seen_ > 0 && time <= before_)) {
        return;
    }
    // This must precede the shift below, while before_ and beforeThat_ still are the two polls
    // ahead of this one. The first argument tells whether beforeThat_ holds a time yet.
    const bool joined = seen_ > 0 && JoinsPrevious(seen_ > 1, beforeThat_, before_, time);
    beforeThat_ = before_;
    before_ = time;
    ++seen_;
    if (time < start_) {
        // Only its time counts, for the join of the polls after it: the line
        // enters the period at its first poll, as the live trend's does.
        previous_.fill(NoMilliDegrees);
        return;
    }
    const auto column = static_cast<std::size_t>(TimeColumn(time, start_, span_, resolution_));
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const auto k = static_cast<std::size_t>(channel);
        const MilliDegrees reading = readings[k];
        const MilliDegrees before = previous_[k];
        ChannelFigures& figures = figures_[k];
        // The interval is charged to the reading that began it; after the shift beforeThat_ is
        // that poll's time. A reading above the limit at 100 and a joined poll at 110 add 10
        // seconds, whatever the new reading is and even when it is missing.
        if (joined && before != NoMilliDegrees) {
            if (limits_[k].high && before > *limits_[k].high) {
                figures.aboveHigh += time - beforeThat_;
            }
            if (limits_[k].low && before < *limits_[k].low) {
                figures.belowLow += time - beforeThat_;
            }
        }
        // Stored even when missing, so that the channel's next reading does not join across the
        // gap.
        previous_[k] = reading;
        if (reading == NoMilliDegrees) {
            continue;
        }
        if (figures.readings == 0 || reading < figures.lowest) {
            figures.lowest = reading;
        }
        if (figures.readings == 0 || reading > figures.highest) {
            figures.highest = reading;
        }
        figures.sum += reading;
        ++figures.readings;

        ColumnExtent& extent = columns_[k * static_cast<std::size_t>(resolution_) + column];
        // Only the column's first reading settles joinedLeft, since joins between later ones lie
        // inside the column.
        if (extent.first == NoMilliDegrees) {
            extent.first = extent.low = extent.high = reading;
            extent.joinedLeft = joined && before != NoMilliDegrees;
        } else if (reading < extent.low) {
            extent.low = reading;
        } else if (reading > extent.high) {
            extent.high = reading;
        }
        extent.last = reading;
    }
    ++polls_;
}

std::vector<ColumnExtent> PeriodColumns::Columns(int channel, int width, ValueRange& range) const {
    std::vector<ColumnExtent> combined(static_cast<std::size_t>(width));
    const auto first = static_cast<std::size_t>(channel) * static_cast<std::size_t>(resolution_);
    for (int fine = 0; fine < resolution_; ++fine) {
        const ColumnExtent& extent = columns_[first + static_cast<std::size_t>(fine)];
        if (extent.first == NoMilliDegrees) {
            continue;
        }
        // With 4096 fine columns and a width of 1024, fine columns 4 to 7 all go to column 1. The
        // product is taken in 64 bits so that it cannot overflow an int.
        ColumnExtent& to = combined[static_cast<std::size_t>(static_cast<std::int64_t>(fine) *
                                                             width / resolution_)];
        if (to.first == NoMilliDegrees) {
            // The leftmost fine column with readings is copied whole, which gives the merged
            // column its first reading and its joinedLeft.
            to = extent;
        } else {
            to.low = std::min(to.low, extent.low);
            to.high = std::max(to.high, extent.high);
            to.last = extent.last;
        }
    }
    for (const ColumnExtent& column : combined) {
        range.Take(column.low);
        range.Take(column.high);
    }
    return combined;
}

}  // namespace tarnix
