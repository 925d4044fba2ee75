#include "board/BoardControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "board/RecordingZelkor.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using Calls = std::vector<std::string>;

using std::chrono::milliseconds;

const std::string Configuring =
    " configuring A/D; please hotplug the device; Tarnix keeps looking for it.";
const std::string Reading = " reading A/D; reinitializing...";
const std::string Failed =
    "Failed to reinitialize, please hotplug the device; Tarnix keeps looking for it.";
const std::string Found = "A/D board found; reinitialized.";

// When start-up runs on the steady clock, and a poll a little later.
constexpr milliseconds Start{5000};
constexpr milliseconds Later{6000};

Calls operator<<(Calls calls, const std::string& call) {
    calls.push_back(call);
    return calls;
}

Calls operator<<(Calls calls, const Calls& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

// ReleaseOtherBoards: every index 0 … 31 but the one in use.
Calls ReleaseAllBut(int index) {
    Calls calls;
    for (int i = 0; i < 32; ++i) {
        if (i != index) {
            calls.push_back(std::string("ReleaseBoard ") + std::to_string(i));
        }
    }
    return calls;
}

// Start-up with the board at index, the block scanning channels 0 … 127.
Calls Startup(int index) {
    Calls calls{"Load", "PickBoard -2"};
    return calls << ReleaseAllBut(index) << "WriteAdcSetup " + std::to_string(index) + " F0 70";
}

// The passes 0 … n-1 of a read, configure and scan each.
Calls Passes(int index, int n) {
    static const char* const Byte20[] = {"10", "32", "54", "76"};
    Calls calls;
    for (int pass = 0; pass < n; ++pass) {
        calls = calls << "WriteAdcSetup " + std::to_string(index) + " F0 " + Byte20[pass]
                      << "ReadAdcScan " + std::to_string(index);
    }
    return calls;
}

TEST(BoardControl, ConstructionGivesTheStartBlock) {
    const ConfigBlock expected = {7, 2, 7, 7, 7, 7, 7,    7,    7, 7,   7,
                                  7, 7, 7, 7, 7, 0, 0x14, 0xF0, 1, 0x70};
    RecordingZelkor zelkor;
    testing::ReportedLines log;
    BoardControl board(zelkor, log);
    EXPECT_EQ(board.Config(), expected);
    EXPECT_EQ(board.BoardIndex(), -1);  // nothing chosen before start-up

    zelkor.picks = {0};
    board.Open(Start);
    ScanWords words;
    board.ReadAllChannels(words, Later);
    EXPECT_NE(board.Config(), expected);  // the passes changed bytes 18 and 20
}

// Each row: what the library answers, then start-up and (for the rows after
// the first two) one read, with the calls, the event-log lines and the board
// index that must follow.
struct FailureCase {
    const char* situation;
    std::deque<std::int32_t> picks;
    std::map<int, std::uint32_t> setupFailures;
    std::map<int, std::uint32_t> scanFailures;
    bool read;
    std::uint32_t readResult;
    Calls calls;
    std::vector<std::string> lines;
    std::int32_t deviceIndex;
};

TEST(BoardControl, FailureTable) {
    const FailureCase cases[] = {
        {"no board at start-up",
         {-1},
         {},
         {},
         false,
         0,
         Calls{"Load", "PickBoard -2"} << ReleaseAllBut(-1),
         {},
         -1},
        {"configuration refused at start-up",
         {0},
         {{1, 5}},
         {},
         false,
         0,
         Startup(0) << "ReleaseBoard 0",
         {"Error 5" + Configuring},
         -1},
        {"a pass fails, board comes back (at another index)",
         {0, 2},
         {},
         {{1, 1167}},
         true,
         1167,
         Startup(0) << Passes(0, 1) << "ReleaseBoard 0"
                    << "RescanBoards"
                    << "PickBoard -2" << ReleaseAllBut(2) << "WriteAdcSetup 2 F0 10",
         {"Error 1167" + Reading, "Reinitialized."},
         2},
        {"a configuring pass fails, board not found",
         {0, -1},
         {{3, 0x80000000u}},
         {},
         true,
         0x80000000u,
         Startup(0) << Passes(0, 1) << "WriteAdcSetup 0 F0 32"
                    << "ReleaseBoard 0"
                    << "RescanBoards"
                    << "PickBoard -2" << ReleaseAllBut(-1),
         {"Error 2147483648" + Reading, Failed},
         -1},
        {"the last pass fails, board found but configuration refused",
         {0, 0},
         {{6, 31}},
         {{4, 0xFFFFFFFFu}},
         true,
         0xFFFFFFFFu,
         Startup(0) << Passes(0, 4) << "ReleaseBoard 0"
                    << "RescanBoards"
                    << "PickBoard -2" << ReleaseAllBut(0) << "WriteAdcSetup 0 F0 76"
                    << "ReleaseBoard 0",
         {"Error 4294967295" + Reading, "Error 31" + Configuring, Failed},
         -1},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.situation);
        RecordingZelkor zelkor;
        zelkor.picks = c.picks;
        zelkor.setupFailures = c.setupFailures;
        zelkor.scanFailures = c.scanFailures;
        testing::ReportedLines log;
        BoardControl board(zelkor, log);
        board.Open(Start);
        if (c.read) {
            ScanWords words;
            EXPECT_EQ(board.ReadAllChannels(words, Later), c.readResult);
        }
        EXPECT_EQ(zelkor.calls, c.calls);
        EXPECT_EQ(log.Lines(), c.lines);
        EXPECT_EQ(board.BoardIndex(), c.deviceIndex);
    }
}

TEST(BoardControl, FourPassesFillAllWords) {
    RecordingZelkor zelkor;
    zelkor.picks = {0};
    testing::ReportedLines log;
    BoardControl board(zelkor, log);
    board.Open(Start);
    ScanWords words;
    words.fill(7);
    EXPECT_EQ(board.ReadAllChannels(words, Later), 0u);
    for (int w = 0; w < 128; ++w) {
        EXPECT_EQ(words[w], 1000 + w) << "word " << w;
    }
    EXPECT_EQ(zelkor.calls, Startup(0) << Passes(0, 4));
    EXPECT_TRUE(log.Lines().empty());

    // Bytes 18 and 20 of each pass; the rest of the block never changes.
    const std::uint8_t expected[4][2] = {{0xF0, 0x10}, {0xF0, 0x32}, {0xF0, 0x54}, {0xF0, 0x76}};
    ASSERT_EQ(zelkor.blocks.size(), 5u);
    for (int pass = 0; pass < 4; ++pass) {
        ConfigBlock block = zelkor.blocks[1 + pass];
        EXPECT_EQ(block[18], expected[pass][0]) << "pass " << pass;
        EXPECT_EQ(block[20], expected[pass][1]) << "pass " << pass;
        block[18] = 0xF0;
        block[20] = 0x70;
        EXPECT_EQ(block, InitialConfigBlock()) << "pass " << pass;
    }

    // The next poll runs the same four passes again.
    zelkor.calls.clear();
    EXPECT_EQ(board.ReadAllChannels(words, Later), 0u);
    EXPECT_EQ(zelkor.calls, Passes(0, 4));
}

TEST(BoardControl, FailureInPass2ReinitialisesAndSendsTheBlockAsLeft) {
    RecordingZelkor zelkor;
    zelkor.picks = {0, 0};
    zelkor.scanFailures = {{3, 4}};
    testing::ReportedLines log;
    BoardControl board(zelkor, log);
    board.Open(Start);
    ScanWords words;
    words.fill(7);
    EXPECT_EQ(board.ReadAllChannels(words, Later), 4u);
    // The earlier passes filled their words; the failed one and the next did not.
    EXPECT_EQ(words[0], 1000);
    EXPECT_EQ(words[63], 1063);
    EXPECT_EQ(words[64], 0);
    EXPECT_EQ(words[127], 0);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Error 4" + Reading, "Reinitialized."}));
    EXPECT_EQ(board.BoardIndex(), 0);

    // After recovery the board gets the block with byte 20 as pass 2 left it.
    const ConfigBlock& resent = zelkor.blocks.back();
    EXPECT_EQ(resent[18], 0xF0);
    EXPECT_EQ(resent[20], 0x54);
    EXPECT_EQ(zelkor.calls.back(), "WriteAdcSetup 0 F0 54");

    // The next poll reads everything again.
    zelkor.calls.clear();
    EXPECT_EQ(board.ReadAllChannels(words, Later), 0u);
    EXPECT_EQ(zelkor.calls, Passes(0, 4));
    EXPECT_EQ(words[127], 1127);
}

TEST(BoardControl, ThePickedIndexDecidesWhatIsReleasedAndConfigured) {
    struct Case {
        std::int32_t picked;
        Calls calls;
    };
    const Case cases[] = {
        // Indexes 0 … 4 and 6 … 31 released, 5 kept and configured.
        {5, Calls{"Load", "PickBoard -2"} << ReleaseAllBut(5) << "WriteAdcSetup 5 F0 70"},
        // No board: all 32 released, nothing sent.
        {-1, Calls{"Load", "PickBoard -2"} << ReleaseAllBut(-1)},
        // An index the library should never give is still used as given.
        {40, Calls{"Load", "PickBoard -2"} << ReleaseAllBut(-1) << "WriteAdcSetup 40 F0 70"},
        {-7, Calls{"Load", "PickBoard -2"} << ReleaseAllBut(-1) << "WriteAdcSetup -7 F0 70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("PickBoard gives " + std::to_string(c.picked));
        RecordingZelkor zelkor;
        zelkor.picks = {c.picked};
        testing::ReportedLines log;
        BoardControl board(zelkor, log);
        board.Open(Start);
        EXPECT_EQ(zelkor.calls, c.calls);
        EXPECT_EQ(board.BoardIndex(), c.picked);
    }
}

TEST(BoardControl, WithoutABoardNothingIsCalled) {
    struct Case {
        const char* situation;
        bool loads;
        Calls calls;
    };
    const Case cases[] = {
        {"library missing", false, {"Load"}},
        {"no board", true, Calls{"Load", "PickBoard -2"} << ReleaseAllBut(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        RecordingZelkor zelkor;
        zelkor.loads = c.loads;
        zelkor.picks = {-1};
        testing::ReportedLines log;
        BoardControl board(zelkor, log);
        board.Open(Start);
        EXPECT_EQ(board.BoardIndex(), -1);
        ScanWords words;
        words.fill(7);
        EXPECT_EQ(board.ReadAllChannels(words, Later), ReadWithoutBoard);
        EXPECT_EQ(words, ScanWords{});  // zeroed, never a stale scan
        EXPECT_EQ(zelkor.calls, c.calls);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(BoardControl, AFirstPassFailureLeavesAllWordsZero) {
    RecordingZelkor zelkor;
    zelkor.picks = {0, 0};
    zelkor.setupFailures = {{2, 9}};
    testing::ReportedLines log;
    BoardControl board(zelkor, log);
    board.Open(Start);
    ScanWords words;
    words.fill(0xBEEF);
    EXPECT_EQ(board.ReadAllChannels(words, Later), 9u);
    EXPECT_EQ(words, ScanWords{});
}

// Reads that fail poll after poll, the board coming back each time: the first
// failure's lines stay the only ones until a read works again.
TEST(BoardControl, ReadsFailingEveryPollAreReportedWhenTheyStartAndEnd) {
    const struct {
        const char* what;
        int failingPolls;
        bool lostAtTheLast;  // the last failing poll's rescan finds no board
        std::vector<std::string> lines;
    } cases[] = {
        {"a hundred failing polls, then a good one",
         100,
         false,
         {"Error 31" + Reading, "Reinitialized.", "A/D read errors ended after 100 polls."}},
        {"one failing poll, then a good one",
         1,
         false,
         {"Error 31" + Reading, "Reinitialized.", "A/D read errors ended after 1 poll."}},
        {"the board is lost while the failures go on",
         5,
         true,
         {"Error 31" + Reading, "Reinitialized.", Failed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingZelkor zelkor;
        zelkor.picks.assign(static_cast<std::size_t>(c.failingPolls) + 1, 0);
        if (c.lostAtTheLast) {
            zelkor.picks.back() = -1;
        }
        // Each poll's first scan fails; a poll that works scans four times.
        for (int poll = 1; poll <= c.failingPolls; ++poll) {
            zelkor.scanFailures[poll] = 31;
        }
        testing::ReportedLines log;
        BoardControl board(zelkor, log);
        board.Open(Start);
        ScanWords words;
        for (int poll = 0; poll < c.failingPolls; ++poll) {
            EXPECT_EQ(board.ReadAllChannels(words, Later), 31u);
        }
        if (!c.lostAtTheLast) {
            EXPECT_EQ(board.ReadAllChannels(words, Later), 0u);
            EXPECT_EQ(words[127], 1127);
        }
        EXPECT_EQ(log.Lines(), c.lines);
    }
}

TEST(BoardControl, AReadFailureAfterTheEndIsReportedAgain) {
    RecordingZelkor zelkor;
    zelkor.picks.assign(3, 0);
    // Polls: fail (scan 1), work (scans 2 … 5), fail (scan 6).
    zelkor.scanFailures = {{1, 31}, {6, 1167}};
    testing::ReportedLines log;
    BoardControl board(zelkor, log);
    board.Open(Start);
    ScanWords words;
    board.ReadAllChannels(words, Later);
    board.ReadAllChannels(words, Later);
    board.ReadAllChannels(words, Later);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Error 31" + Reading, "Reinitialized.",
                                                     "A/D read errors ended after 1 poll.",
                                                     "Error 1167" + Reading, "Reinitialized."}));
}

// Each row: how the board was missing at start-up; the board is then looked
// for a minute later (and is still missing) and a minute after that (and is
// found at index 4).
struct LostBoardCase {
    const char* situation;
    std::deque<std::int32_t> picks;
    std::map<int, std::uint32_t> setupFailures;
    std::map<int, std::uint32_t> scanFailures;
    bool read;  // at Later, after start-up
    milliseconds lastLook;
    Calls firstLook;         // a minute after the last look
    const char* foundBlock;  // sent to the board found a minute after that
};

TEST(BoardControl, LooksForABoardMissingAtStartUpEachMinuteAndSaysOnlyWhenFound) {
    const Calls noBoard = Calls{"RescanBoards", "PickBoard -2"} << ReleaseAllBut(-1);
    const LostBoardCase cases[] = {
        {"no board at start-up",
         {-1, -1, 4},
         {},
         {},
         false,
         Start,
         noBoard,
         "WriteAdcSetup 4 F0 70"},
        {"configuration refused at start-up, and again a minute later",
         {0, 0, 4},
         {{1, 5}, {2, 5}},
         {},
         false,
         Start,
         Calls{"RescanBoards", "PickBoard -2"} << ReleaseAllBut(0) << "WriteAdcSetup 0 F0 70"
                                               << "ReleaseBoard 0",
         "WriteAdcSetup 4 F0 70"},
    };
    for (const LostBoardCase& c : cases) {
        SCOPED_TRACE(c.situation);
        RecordingZelkor zelkor;
        zelkor.picks = c.picks;
        zelkor.setupFailures = c.setupFailures;
        zelkor.scanFailures = c.scanFailures;
        testing::ReportedLines log;
        BoardControl board(zelkor, log);
        board.Open(Start);
        ScanWords words;
        if (c.read) {
            board.ReadAllChannels(words, Later);
        }
        ASSERT_EQ(board.BoardIndex(), -1);
        const std::size_t linesBefore = log.Lines().size();

        zelkor.calls.clear();
        board.LookAgainIfDue(c.lastLook + milliseconds(59999));
        EXPECT_EQ(zelkor.calls, Calls{}) << "looked again within the minute";
        board.LookAgainIfDue(c.lastLook + milliseconds(60000));
        EXPECT_EQ(zelkor.calls, c.firstLook);
        EXPECT_EQ(log.Lines().size(), linesBefore) << "a look that found nothing was reported";

        // The minute counts from that look, not from the first loss.
        zelkor.calls.clear();
        board.LookAgainIfDue(c.lastLook + milliseconds(119999));
        EXPECT_EQ(zelkor.calls, Calls{});
        board.LookAgainIfDue(c.lastLook + milliseconds(120000));
        const Calls found = Calls{"RescanBoards", "PickBoard -2"} << ReleaseAllBut(4)
                                                                  << c.foundBlock;
        EXPECT_EQ(zelkor.calls, found);
        ASSERT_EQ(log.Lines().size(), linesBefore + 1);
        EXPECT_EQ(log.Lines().back(), Found);
        EXPECT_EQ(board.BoardIndex(), 4);

        // From then on the board is read, and not looked for.
        zelkor.calls.clear();
        EXPECT_EQ(board.ReadAllChannels(words, c.lastLook + milliseconds(121000)), 0u);
        EXPECT_EQ(words[127], 1127);
        board.LookAgainIfDue(c.lastLook + milliseconds(500000));
        EXPECT_EQ(zelkor.calls, Passes(4, 4));
        EXPECT_EQ(log.Lines().size(), linesBefore + 1);
    }
}

TEST(BoardControl, LooksForALostBoardSoonThenAtASlowingPace) {
    RecordingZelkor zelkor;
    // Start-up, the recovery after the failed pass, seven looks without it.
    zelkor.picks = {0, -1, -1, -1, -1, -1, -1, -1, -1, 4};
    zelkor.scanFailures = {{1, 31}};
    testing::ReportedLines log;
    BoardControl board(zelkor, log);
    board.Open(Start);
    ScanWords words;
    board.ReadAllChannels(words, Later);
    ASSERT_EQ(board.BoardIndex(), -1);
    log.Clear();

    // Each wait counts from the look before.
    milliseconds look = Later;
    for (const int wait : {2000, 4000, 8000, 16000, 32000, 60000, 60000}) {
        SCOPED_TRACE(wait);
        zelkor.calls.clear();
        board.LookAgainIfDue(look + milliseconds(wait - 1));
        EXPECT_EQ(zelkor.calls, Calls{}) << "looked again too soon";
        look += milliseconds(wait);
        board.LookAgainIfDue(look);
        ASSERT_FALSE(zelkor.calls.empty());
        EXPECT_EQ(zelkor.calls.front(), "RescanBoards");
    }
    ASSERT_EQ(board.BoardIndex(), -1);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});

    // Found a minute later, with the range the failed pass left in the block.
    zelkor.calls.clear();
    board.LookAgainIfDue(look + milliseconds(60000));
    EXPECT_EQ(zelkor.calls, (Calls{"RescanBoards", "PickBoard -2"} << ReleaseAllBut(4)
                                                                   << "WriteAdcSetup 4 F0 10"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{Found});
}

// A board on a loose cable: out for 2 s of every 5 s, polled each second.
TEST(BoardControl, ABoardThatComesAndGoesIsOneIncident) {
    RecordingZelkor zelkor;
    testing::ReportedLines log;
    BoardControl board(zelkor, log);
    zelkor.picks = {0};
    board.Open(Start);
    ScanWords words;
    int readPolls = 0;
    const int seconds = 150;
    // Away at 5 and 6 s, 10 and 11 s, … 150 s: 30 dropouts.
    for (int second = 2; second <= seconds + 90; ++second) {
        const milliseconds now = Start + milliseconds(1000 * second);
        const bool away = second <= seconds && second % 5 < 2;
        // While away a scan fails, and so do the recovery and the look.
        if (away) {
            zelkor.scanFailures[zelkor.Scans() + 1] = 31;
            zelkor.picks.push_back(-1);
            zelkor.picks.push_back(-1);
        } else {
            zelkor.picks.push_back(0);
        }
        board.LookAgainIfDue(now);
        if (board.BoardIndex() != NoBoard && board.ReadAllChannels(words, now) == 0) {
            ++readPolls;
        }
        zelkor.picks.clear();
        zelkor.scanFailures.clear();
    }
    // The board was there 60 % of the 150 s, and then for 90 s more.
    EXPECT_GT(readPolls, 60 + 90);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "Error 31" + Reading, Failed, Found,
                               "The A/D board dropped out 29 more times and has now stayed for a "
                               "minute."}));
}

TEST(BoardControl, LoadsAMissingLibraryAgainEachMinuteAndUsesItOnceItLoads) {
    RecordingZelkor zelkor;
    zelkor.loads = false;
    zelkor.picks = {2};
    testing::ReportedLines log;
    BoardControl board(zelkor, log);
    board.Open(Start);
    zelkor.calls.clear();
    board.LookAgainIfDue(Start + milliseconds(59999));
    board.LookAgainIfDue(Start + milliseconds(60000));
    EXPECT_EQ(zelkor.calls, Calls{"Load"});

    // Copied into place: used as at start-up, with no rescan first.
    zelkor.loads = true;
    zelkor.calls.clear();
    board.LookAgainIfDue(Start + milliseconds(120000));
    EXPECT_EQ(zelkor.calls, Startup(2));
    EXPECT_EQ(board.BoardIndex(), 2);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{Found});
}

TEST(BoardControl, NeverLooksAgainWithABoardOrBeforeStartUp) {
    struct Case {
        const char* situation;
        std::deque<std::int32_t> picks;
        bool opened;
    };
    const Case cases[] = {
        {"a board in use", {0, 0}, true},
        {"before start-up", {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        RecordingZelkor zelkor;
        zelkor.picks = c.picks;
        testing::ReportedLines log;
        BoardControl board(zelkor, log);
        if (c.opened) {
            board.Open(Start);
        }
        zelkor.calls.clear();
        for (const milliseconds later :
             {Start + milliseconds(60000), Start + milliseconds(3600000)}) {
            board.LookAgainIfDue(later);
        }
        EXPECT_EQ(zelkor.calls, Calls{});
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(BoardControl, APollLooksForALostBoardFirstAndReadsOneFoundAtOnce) {
    const struct {
        const char* what;
        std::deque<std::int32_t> picks;  // at start-up, and at the look
        std::map<int, std::uint32_t> scanFailures;
        Calls calls;
        bool readings;
    } cases[] = {
        {"a board in use is not looked for", {0}, {}, Passes(0, 4), true},
        {"no board, none found",
         {-1, -1},
         {},
         Calls{"RescanBoards", "PickBoard -2"} << ReleaseAllBut(-1),
         false},
        {"no board, one found",
         {-1, 0},
         {},
         Calls{"RescanBoards", "PickBoard -2"} << ReleaseAllBut(0) << "WriteAdcSetup 0 F0 70"
                                               << Passes(0, 4),
         true},
        // The earlier passes filled their words: the poll shows none of them.
        {"a later pass failed",
         {0, 0},
         {{3, 31}},
         Passes(0, 3) << "ReleaseBoard 0"
                      << "RescanBoards"
                      << "PickBoard -2" << ReleaseAllBut(0) << "WriteAdcSetup 0 F0 54",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingZelkor zelkor;
        zelkor.picks = c.picks;
        zelkor.scanFailures = c.scanFailures;
        // The cold junction at 2.5 V, every thermocouple a few µV above it.
        zelkor.wordBase = 32768 - CjcChannel;
        testing::ReportedLines log;
        BoardControl board(zelkor, log);
        board.Open(Start);
        zelkor.calls.clear();
        const std::optional<ScanWords> scan = board.PollScan(Start + milliseconds(60000));
        EXPECT_EQ(zelkor.calls, c.calls);
        EXPECT_EQ(scan.has_value(), c.readings);
    }
}

}  // namespace
}  // namespace tarnix
