/*
 * Builds histories from short lists of timed, tagged polls and compares what comes back with the
 * polls that should remain. Of adds the polls in the order listed, so a clock set back is just a
 * smaller time later in the list, and PollsOf reads times and tags back by index. Channel 0
 * carries the tag and channel 119 its negative, so a test can tell whether both ends of a poll
 * moved together. Packing, channel visits and memory use are checked on histories filled directly.
 */
#include "history/History.h"
#include "support/PollRecords.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tarnix {
namespace {

// Cases are written relative to the kept span, so the boundary stays at Day apart (kept) and Day +
// 1 apart (dropped) if the span changes.
constexpr LocalSeconds Day = History::KeptSeconds;

// A poll whose first and last channels say which poll it is, so that the order
// can be read back.
MilliReadings Tagged(MilliDegrees tag) {
    MilliReadings readings;
    readings.fill(NoMilliDegrees);
    readings[0] = tag;
    readings[119] = -tag;
    return readings;
}

struct Poll {
    LocalSeconds time;
    MilliDegrees tag;
    friend bool operator==(const Poll&, const Poll&) = default;
};

History Of(const std::vector<Poll>& polls) {
    History history;
    for (const Poll& poll : polls) {
        history.Add(poll.time, Tagged(poll.tag));
    }
    return history;
}

std::vector<Poll> PollsOf(const History& history) {
    std::vector<Poll> polls;
    for (std::size_t i = 0; i < history.Size(); ++i) {
        // Channel 0 alone is read here, so a mix-up in another channel does not show in the
        // result; the merge test checks channel 119 itself for that reason.
        polls.push_back({history.TimeAt(i), history.ReadingAt(i, 0)});
    }
    return polls;
}

TEST(History, KeepsEveryChannelsReadingInThreeBytes) {
    MilliReadings milli;
    for (int c = 0; c < ChannelCount; ++c) {
        // 69905 is 0x11111, and the largest product, 119 * 69905 = 8318695, is still below the
        // 8388607 that can be kept.
        milli[c] = (c % 2 ? -1 : 1) * c * 69905;  // every byte of the pattern in use
    }
    milli[1] = MaxStoredMilliDegrees;
    milli[3] = -MaxStoredMilliDegrees;
    milli[5] = NoMilliDegrees;
    milli[7] = -1;
    milli[9] = MaxStoredMilliDegrees + 1;  // cannot be kept: no reading
    milli[11] = -MaxStoredMilliDegrees - 1;
    Readings readings = NoReadings();
    // Halves of a thousandth are expected to round away from zero: -0.0625 is -62.5 thousandths
    // and must read -63, and 1.0005 must read 1001.
    readings[0] = 1296.731;
    readings[1] = -0.0625;
    readings[2] = 1.0005;

    History history;
    history.Add(100, milli);
    history.Add(MakePollRecord(ToLocalTime(101), readings, '.'));
    ASSERT_EQ(history.Size(), 2u);
    for (int c = 0; c < ChannelCount; ++c) {
        // Channel 5 needs no exception, since milli already holds NoMilliDegrees there.
        const MilliDegrees expected = c == 9 || c == 11 ? NoMilliDegrees : milli[c];
        EXPECT_EQ(history.ReadingAt(0, c), expected) << c;
    }
    EXPECT_EQ(history.ReadingAt(1, 0), 1296731);
    EXPECT_EQ(history.ReadingAt(1, 1), -63);
    EXPECT_EQ(history.ReadingAt(1, 2), 1001);
    EXPECT_EQ(history.ReadingAt(1, 3), NoMilliDegrees);
}

TEST(History, KeepsPollsInTimeOrderWhenTheClockIsSetBack) {
    // 25 and the second 20 come after the clock went back; each goes in at its
    // place, after the polls of its own second.
    const History history = Of({{10, 1}, {20, 2}, {30, 3}, {25, 4}, {20, 5}, {40, 6}, {5, 7}});
    EXPECT_EQ(PollsOf(history),
              (std::vector<Poll>{{5, 7}, {10, 1}, {20, 2}, {20, 5}, {25, 4}, {30, 3}, {40, 6}}));
    EXPECT_FALSE(history.Empty());
    EXPECT_TRUE(History().Empty());
}

TEST(History, DropsPollsMoreThanADayFromTheOneAdded) {
    // An added poll drops those more than Day from itself on either side. Adding 999 last removes
    // 1000 + Day, which is Day + 1 away, but keeps 1000; adding 3 * Day removes both polls near 5
    // * Day.
    const struct {
        const char* what;
        std::vector<Poll> added;
        std::vector<Poll> kept;
    } cases[] = {
        {"exactly a day before stays", {{1000, 1}, {1000 + Day, 2}}, {{1000, 1}, {1000 + Day, 2}}},
        {"older goes", {{1000, 1}, {1001, 2}, {1001 + Day, 3}}, {{1001, 2}, {1001 + Day, 3}}},
        {"a day and a second later goes",
         {{1000, 1}, {1000 + Day, 2}, {999, 3}},
         {{999, 3}, {1000, 1}}},
        {"clock set far back drops everything later",
         {{5 * Day, 1}, {5 * Day + 10, 2}, {3 * Day, 3}},
         {{3 * Day, 3}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PollsOf(Of(c.added)), c.kept) << c.what;
    }
}

TEST(History, FindsTheFirstPollAtOrAfterATime) {
    const History history = Of({{10, 1}, {20, 2}, {20, 3}, {30, 4}});
    // A time shared by several polls gives the first of them (20 gives 1, not 2), and a time past
    // the last poll gives Size(), so 31 gives 4.
    const struct {
        LocalSeconds time;
        std::size_t index;
    } cases[] = {{0, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 3}, {30, 3}, {31, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(history.FirstAtOrAfter(c.time), c.index) << c.time;
    }
    EXPECT_EQ(History().FirstAtOrAfter(10), 0u);
}

TEST(History, VisitsOneChannelsPollsInARange) {
    History history;
    for (int i = 0; i < 1000; ++i) {
        MilliReadings readings = Tagged(i);
        readings[119] = i % 3 ? -i : NoMilliDegrees;
        history.Add(5000 + i, readings);
    }
    std::vector<Poll> visited;
    // The range is of poll indexes, not times, with its end left out: 398 to 402 are visited.
    // Polls without a reading on the channel are passed on as NoMilliDegrees, not skipped.
    history.ForEach(119, 398, 403, [&](LocalSeconds time, MilliDegrees reading) {
        visited.push_back({time, reading});
    });
    EXPECT_EQ(visited, (std::vector<Poll>{{5398, -398},
                                          {5399, NoMilliDegrees},
                                          {5400, -400},
                                          {5401, -401},
                                          {5402, NoMilliDegrees}}));
}

TEST(History, MergesEarlierPollsInTimeOrder) {
    // At equal times the merged-in poll comes first, so {100, 5} stands before {100, 1}. The day
    // is counted back from the newest poll of either side: with 2 * Day live, Day stays and Day -
    // 1 goes. In the last case Of already drops time 4 when it adds Day + 5, before Merge runs.
    const struct {
        const char* what;
        std::vector<Poll> live;
        std::vector<Poll> earlier;
        std::vector<Poll> merged;
    } cases[] = {
        {"files before the live polls",
         {{100, 1}, {110, 2}},
         {{50, 3}, {60, 4}, {100, 5}},
         {{50, 3}, {60, 4}, {100, 5}, {100, 1}, {110, 2}}},
        {"interleaved, earlier's first within a second",
         {{10, 1}, {30, 2}, {50, 3}},
         {{20, 4}, {30, 5}, {60, 6}},
         {{10, 1}, {20, 4}, {30, 5}, {30, 2}, {50, 3}, {60, 6}}},
        {"nothing live yet", {}, {{20, 4}, {30, 5}}, {{20, 4}, {30, 5}}},
        {"nothing from the files", {{10, 1}}, {}, {{10, 1}}},
        {"older than a day before the newest goes",
         {{2 * Day, 1}},
         {{Day - 1, 2}, {Day, 3}, {Day + 1, 4}},
         {{Day, 3}, {Day + 1, 4}, {2 * Day, 1}}},
        {"earlier reaches past the live polls",
         {{Day, 1}},
         {{4, 2}, {10, 3}, {Day + 5, 4}},
         {{10, 3}, {Day, 1}, {Day + 5, 4}}},
    };
    for (const auto& c : cases) {
        History history = Of(c.live);
        history.Merge(Of(c.earlier));
        EXPECT_EQ(PollsOf(history), c.merged) << c.what;
        // Every channel moved with its poll.
        for (std::size_t i = 0; i < history.Size(); ++i) {
            EXPECT_EQ(history.ReadingAt(i, 119), -history.ReadingAt(i, 0)) << c.what;
        }
    }
}

// 24 hours at one poll a second must stay within 4 bytes a reading; a tenth
// of that shows the same cost per poll without the wait.
TEST(History, TakesAtMostFourBytesAReadingPlusAFixedPart) {
    History history;
    for (LocalSeconds t = 0; t < 8640; ++t) {
        history.Add(t, Tagged(static_cast<MilliDegrees>(t)));
    }
    // 8640 polls of 120 channels are 1036800 readings, so the limits are 3110400 and 4147200
    // bytes. The byte per reading between them has to cover the poll times and any spare room.
    const std::size_t readings = history.Size() * ChannelCount;
    EXPECT_GE(history.MemoryBytes(), readings * 3);
    EXPECT_LE(history.MemoryBytes(), readings * 4);
}

}  // namespace
}  // namespace tarnix
