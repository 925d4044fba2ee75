// A period reviewed from the hourly files, reduced while it is read: for each
// channel, its polls gathered into a fixed number of columns (each column's
// first, last, lowest and highest reading, and whether its line joins the
// column to its left, as the live trace draws them) and its figures over the
// period. Its memory is the same for an hour as for a month: the columns, not
// the polls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/LocalSeconds.h"
#include "measurement/MilliDegrees.h"
#include "trend/TrendTrace.h"

namespace tarnix {

// A channel's alarm limits, as the channel file gives them (either may be absent).
struct PeriodLimits {
    std::optional<MilliDegrees> low;
    std::optional<MilliDegrees> high;
};

// One channel over the period.
struct ChannelFigures {
    MilliDegrees lowest = NoMilliDegrees;
    MilliDegrees highest = NoMilliDegrees;
    std::int64_t sum = 0;
    std::int64_t readings = 0;
    // How long its readings were above the high limit, below the low one:
    // from each such poll to the next poll joined to it.
    LocalSeconds aboveHigh = 0;
    LocalSeconds belowLow = 0;

    // The mean in thousandths, rounded half away from zero; NoMilliDegrees
    // without a reading.
    MilliDegrees Mean() const;
};

class PeriodColumns {
public:
    // Finer than any screen's plot: combined into the plot's width to draw.
    static constexpr int Resolution = 4096;

    // The period [start, start + span]; limits per channel for the figures.
    PeriodColumns(LocalSeconds start, LocalSeconds span,
                  const std::array<PeriodLimits, ChannelCount>& limits,
                  int resolution = Resolution);

    // The next poll, later than the one before: polls before the period
    // count only for whether the first ones in it are joined (see
    // JoinsPrevious); polls after it are left out.
    void Add(LocalSeconds time, const MilliReadings& readings);

    LocalSeconds Start() const { return start_; }
    LocalSeconds Span() const { return span_; }
    std::int64_t Polls() const { return polls_; }
    // The time of the last poll taken; the period's start before any.
    LocalSeconds ReadUpTo() const { return polls_ > 0 ? before_ : start_; }

    // channel's line in width columns (as TraceChannel gives it for the live
    // trend); widens range by every reading in them.
    std::vector<ColumnExtent> Columns(int channel, int width, ValueRange& range) const;

    const ChannelFigures& Figures(int channel) const {
        return figures_[static_cast<std::size_t>(channel)];
    }
    const PeriodLimits& Limits(int channel) const {
        return limits_[static_cast<std::size_t>(channel)];
    }

private:
    LocalSeconds start_;
    LocalSeconds span_;
    int resolution_;
    std::array<PeriodLimits, ChannelCount> limits_;
    // resolution_ columns per channel, channel after channel.
    std::vector<ColumnExtent> columns_;
    std::array<ChannelFigures, ChannelCount> figures_{};
    MilliReadings previous_{};
    // Polls in the period; polls taken, those before it included.
    std::int64_t polls_ = 0;
    std::int64_t seen_ = 0;
    // The last two polls' times.
    LocalSeconds before_ = 0;
    LocalSeconds beforeThat_ = 0;
};

}  // namespace tarnix
