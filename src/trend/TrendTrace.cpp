/*
 * Turns a stretch of the history into drawable lines in three steps. PlacePolls fixes the pixel
 * column of each poll in the span and whether it joins the one before. TraceChannel folds one
 * channel's readings into those columns, and TracePolylines turns the columns into points and run
 * lengths. The placed polls are positions in the history, so TraceChannel needs the same history,
 * unchanged since PlacePolls ran.
 */
#include "trend/TrendTrace.h"

#include "trend/TimeAxis.h"

namespace tarnix {

namespace {

constexpr LocalSeconds LongestJoinedWithoutPairBefore = 2;

}  // namespace

bool JoinsPrevious(bool hasBeforeThat, LocalSeconds beforeThat, LocalSeconds before,
                   LocalSeconds time) {
    const LocalSeconds distance = time - before;
    if (!hasBeforeThat || distance <= LongestJoinedWithoutPairBefore) {
        return true;
    }
    // Polls at 10, 15 and 25 s stay joined, as 10 <= 2 * 5; had the last come at 26 s, the line
    // would break before it.
    return distance <= 2 * (before - beforeThat);
}

PollColumns PlacePolls(const History& history, LocalSeconds start, LocalSeconds span, int width) {
    PollColumns polls;
    polls.width = width;
    polls.from = history.FirstAtOrAfter(start);
    // Times are whole seconds, so the first poll at or after one second past the end is an
    // exclusive bound that keeps a poll exactly at start + span.
    polls.to = history.FirstAtOrAfter(start + span + 1);
    const std::size_t count = polls.to - polls.from;
    polls.columns.resize(count);
    polls.joined.resize(count);
    // The two polls before the span decide whether its first poll is joined;
    // it has nothing to the left to join, but the pair rule needs their times.
    bool hasBefore = polls.from >= 1;
    bool hasBeforeThat = polls.from >= 2;
    LocalSeconds before = hasBefore ? history.TimeAt(polls.from - 1) : 0;
    LocalSeconds beforeThat = hasBeforeThat ? history.TimeAt(polls.from - 2) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const LocalSeconds time = history.TimeAt(polls.from + i);
        polls.columns[i] = TimeColumn(time, start, span, width);
        // The very first poll of the history has nothing before it and is never joined.
        polls.joined[i] = hasBefore && JoinsPrevious(hasBeforeThat, beforeThat, before, time);
        hasBeforeThat = hasBefore;
        hasBefore = true;
        // beforeThat takes the old value of before, so it must be assigned first.
        beforeThat = before;
        before = time;
    }
    return polls;
}

std::vector<ColumnExtent> TraceChannel(const History& history, int channel,
                                       const PollColumns& polls, ValueRange& range) {
    std::vector<ColumnExtent> columns(static_cast<std::size_t>(polls.width));
    std::size_t index = 0;
    // The line enters the span at its first poll: nothing to the left of the
    // plot is joined.
    bool previousHasReading = false;
    history.ForEach(channel, polls.from, polls.to, [&](LocalSeconds, MilliDegrees reading) {
        // Counted before the test for a missing reading, so that index stays in step with
        // polls.columns and polls.joined.
        const std::size_t poll = index++;
        if (reading == NoMilliDegrees) {
            previousHasReading = false;
            return;
        }
        ColumnExtent& column = columns[static_cast<std::size_t>(polls.columns[poll])];
        if (column.first == NoMilliDegrees) {
            column.first = column.low = column.high = reading;
            // Only the column's first reading decides the join to the left; a break between two
            // later readings of the same column is not kept.
            column.joinedLeft = previousHasReading && polls.joined[poll] != 0;
        } else if (reading < column.low) {
            column.low = reading;
        } else if (reading > column.high) {
            column.high = reading;
        }
        column.last = reading;
        previousHasReading = true;
    });
    for (const ColumnExtent& column : columns) {
        range.Take(column.low);
        range.Take(column.high);
    }
    return columns;
}

TrendPolylines TracePolylines(const std::vector<ColumnExtent>& columns, int left,
                              const ValueTicks& ticks, int top, int bottom) {
    TrendPolylines lines;
    int runLength = 0;
    const auto add = [&](int x, MilliDegrees reading) {
        const TrendPoint point{x, ValueRow(reading, ticks, top, bottom)};
        // A column with one reading yields one point instead of four equal ones. The runLength
        // test comes first because points may still be empty, where back() is not allowed.
        if (runLength == 0 || lines.points.back() != point) {
            lines.points.push_back(point);
            ++runLength;
        }
    };
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ColumnExtent& column = columns[c];
        if (column.first == NoMilliDegrees) {
            continue;
        }
        // A break closes the run gathered so far; empty columns alone do not, since joined polls
        // may lie several pixels apart.
        if (!column.joinedLeft && runLength > 0) {
            lines.runLengths.push_back(runLength);
            runLength = 0;
        }
        const int x = left + static_cast<int>(c);
        add(x, column.first);
        add(x, column.low);
        add(x, column.high);
        add(x, column.last);
    }
    if (runLength > 0) {
        lines.runLengths.push_back(runLength);
    }
    return lines;
}

}  // namespace tarnix
