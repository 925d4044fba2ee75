// What one channel's line looks like at pixel resolution: the polls of the span
// gathered into pixel columns (each column's first, last, lowest and highest
// reading, so that no spike between two pixels disappears) and where the line
// breaks, then the points of the polylines that draw it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "history/History.h"
#include "trend/ValueAxis.h"

namespace tarnix {

// Whether a poll at time is drawn joined to the poll before it (at before). The
// history keeps no record of missed polls, so a time without polls is told from
// the poll times alone: the pair is not joined when it lies more than twice as
// far apart as the pair before it (beforeThat, before) and more than 2 s apart.
// Without a pair before it (hasBeforeThat false) the pair is joined: a steady
// interval does not start with a gap.
bool JoinsPrevious(bool hasBeforeThat, LocalSeconds beforeThat, LocalSeconds before,
                   LocalSeconds time);

// Where the polls of [start, start + span] fall: polls from … to − 1 of the
// history, their pixel columns and whether each is joined in time to the poll
// before it. Worked out once and shared by all channels.
struct PollColumns {
    std::size_t from = 0;
    std::size_t to = 0;
    int width = 0;
    std::vector<int> columns;          // one per poll from … to − 1
    std::vector<std::uint8_t> joined;  // 1 where JoinsPrevious holds
};

PollColumns PlacePolls(const History& history, LocalSeconds start, LocalSeconds span, int width);

// One pixel column of a channel's line; first is NoMilliDegrees when no poll of
// the column has a reading.
struct ColumnExtent {
    MilliDegrees first = NoMilliDegrees;
    MilliDegrees last = NoMilliDegrees;
    MilliDegrees low = NoMilliDegrees;
    MilliDegrees high = NoMilliDegrees;
    // True when the column's first reading is joined to the last reading of the
    // nearest column to the left that has one: the poll before it has a reading
    // and the two are joined in time.
    bool joinedLeft = false;
};

// The columns of channel over the placed polls; a poll without a reading
// breaks the line. Widens range by every reading taken.
std::vector<ColumnExtent> TraceChannel(const History& history, int channel,
                                       const PollColumns& polls, ValueRange& range);

struct TrendPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TrendPoint&, const TrendPoint&) = default;
};

// The line as polylines (points of run k follow those of run k − 1; a run
// holds runLengths[k] points): in each column from the first reading to the
// lowest, the highest and the last, and from there to the next column's first
// when it is joined. Columns count from left; rows from ValueRow.
struct TrendPolylines {
    std::vector<TrendPoint> points;
    std::vector<int> runLengths;
};

TrendPolylines TracePolylines(const std::vector<ColumnExtent>& columns, int left,
                              const ValueTicks& ticks, int top, int bottom);

}  // namespace tarnix
