#include "trend/TrendTrace.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarnix {
namespace {

TEST(JoinsPrevious, APairTwiceAsFarApartAsThePairBeforeAndOver2SecondsIsAGap) {
    struct Case {
        const char* what;
        bool hasBeforeThat;
        LocalSeconds beforeThat;
        LocalSeconds before;
        LocalSeconds time;
        bool joined;
    };
    const Case cases[] = {
        {"steady 10 s polls", true, 0, 10, 20, true},
        {"twice the interval", true, 0, 10, 30, true},
        {"more than twice", true, 0, 10, 31, false},
        {"one-second polls, two missed", true, 0, 1, 4, false},
        {"one-second polls, one missed: not over 2 s", true, 0, 1, 3, true},
        {"two polls in one second, then the next", true, 5, 5, 7, true},
        {"two polls in one second, then 3 s", true, 5, 5, 8, false},
        {"steady polls after a gap", true, 0, 3600, 3610, true},
        {"the first pair of the history", false, 0, 0, 10, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinsPrevious(c.hasBeforeThat, c.beforeThat, c.before, c.time), c.joined)
            << c.what;
    }
}

// 24 hours of one-second polls ending at Midnight + 86400, drawn into 1000
// columns (86.4 polls a column): channel 0 flat at 70 °F with one poll at
// 2000 °F at 40000 s; channel 1 without readings for the hour from 36000 s;
// no polls at all from 50000 s to 53600 s.
class DayOfPolls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        history = std::make_unique<History>();
        MilliReadings readings;
        readings.fill(NoMilliDegrees);
        for (LocalSeconds t = 1; t <= SecondsPerDay; ++t) {
            if (t >= 50'000 && t < 53'600) {
                continue;
            }
            readings[0] = t == 40'000 ? 2'000'000 : 70'000;
            readings[1] = t >= 36'000 && t < 39'600 ? NoMilliDegrees : 80'000 + t % 7;
            history->Add(Midnight + t, readings);
        }
    }
    static void TearDownTestSuite() { history.reset(); }

    static constexpr LocalSeconds Midnight = 1'709'769'600;  // 2024-03-07 00:00:00
    static std::unique_ptr<History> history;
};
std::unique_ptr<History> DayOfPolls::history;

TEST_F(DayOfPolls, EveryPollFallsInItsColumn) {
    const PollColumns polls = PlacePolls(*history, Midnight, SecondsPerDay, 1000);
    EXPECT_EQ(polls.from, 0u);
    EXPECT_EQ(polls.to, history->Size());
    ASSERT_EQ(polls.columns.size(), history->Size());
    EXPECT_EQ(polls.columns.front(), 0);
    EXPECT_EQ(polls.columns.back(), 999);
    // A span that starts later leaves the earlier polls out.
    const PollColumns late = PlacePolls(*history, Midnight + 86'000, 600, 1000);
    EXPECT_EQ(late.to - late.from, 401u);
}

TEST_F(DayOfPolls, ASpikeOfOnePollReachesItsColumn) {
    const PollColumns polls = PlacePolls(*history, Midnight, SecondsPerDay, 1000);
    ValueRange range;
    const std::vector<ColumnExtent> columns = TraceChannel(*history, 0, polls, range);
    EXPECT_EQ(columns[462].high, 2'000'000);
    EXPECT_EQ(columns[462].low, 70'000);
    EXPECT_EQ(columns[461].high, 70'000);
    EXPECT_EQ(columns[463].high, 70'000);
    EXPECT_EQ(range.low, 70'000);
    EXPECT_EQ(range.high, 2'000'000);
}

TEST_F(DayOfPolls, TimesWithoutPollsAndPollsWithoutReadingsBreakTheLine) {
    const PollColumns polls = PlacePolls(*history, Midnight, SecondsPerDay, 1000);
    ValueRange range;
    const std::vector<ColumnExtent> columns = TraceChannel(*history, 1, polls, range);
    struct Case {
        int column;
        bool hasReading;
        bool joinedLeft;
    };
    const Case cases[] = {
        {0, true, false},  // where the line enters the span
        {1, true, true},
        {416, true, true},    // the last polls with a reading before the hour
                              // without
        {417, false, false},  // …
        {457, false, false},
        {458, true, false},  // the first reading after it
        {459, true, true},
        {578, true, true},  // the last polls before the time without polls
        {579, false, false},
        {619, false, false},
        {620, true, false},  // the first poll after it
        {621, true, true},   // and the line goes on from there
        {999, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(columns[static_cast<std::size_t>(c.column)].first != NoMilliDegrees, c.hasReading)
            << "column " << c.column;
        EXPECT_EQ(columns[static_cast<std::size_t>(c.column)].joinedLeft, c.joinedLeft)
            << "column " << c.column;
    }
    EXPECT_EQ(range.low, 80'000);
    EXPECT_EQ(range.high, 80'006);
}

TEST_F(DayOfPolls, ShortSpanGivesEachPollItsOwnColumn) {
    // 10 minutes ending at 86400 s: 600 polls in 1000 columns.
    const PollColumns polls = PlacePolls(*history, Midnight + 85'800, 600, 1000);
    ValueRange range;
    const std::vector<ColumnExtent> columns = TraceChannel(*history, 0, polls, range);
    int withReading = 0;
    for (const ColumnExtent& column : columns) {
        withReading += column.first != NoMilliDegrees ? 1 : 0;
    }
    EXPECT_EQ(withReading, 601);  // the polls of 85800 … 86400 s, both ends included
}

TEST(TracePolylines, ColumnsBecomeRunsOfPoints) {
    auto flat = [](MilliDegrees v, bool joined) { return ColumnExtent{v, v, v, v, joined}; };
    const std::vector<ColumnExtent> columns = {
        flat(10'000, false),
        {20'000, 30'000, 10'000, 50'000, true},
        {},
        flat(40'000, false),
        flat(40'000, true),
        {},
        {},
        flat(0, true),  // joined across columns without polls: a poll every few columns
        flat(60'000, false),
    };
    // One row per °F: row = 100 − reading in °F.
    const TrendPolylines lines = TracePolylines(columns, 5, ValueTicks{0, 100'000, 10'000}, 0, 101);
    EXPECT_EQ(
        lines.points,
        (std::vector<TrendPoint>{
            {5, 90}, {6, 80}, {6, 90}, {6, 50}, {6, 70}, {8, 60}, {9, 60}, {12, 100}, {13, 40}}));
    EXPECT_EQ(lines.runLengths, (std::vector<int>{5, 3, 1}));
}

}  // namespace
}  // namespace tarnix
