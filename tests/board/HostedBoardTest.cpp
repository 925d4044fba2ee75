#include "board/HostedBoard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/RecordingHost.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using std::chrono::milliseconds;

// A host over the recording library that fails as a test says: a start that
// fails, or the n-th call of a host's life that never comes back.
struct FailingHost : RecordingHost {
    int starts = 0;
    bool startFails = false;
    int failAtCall = 0;  // of each host's life; 0: never
    int calls = 0;

    bool Start() override {
        ++starts;
        calls = 0;
        library.calls.push_back("Start");
        RecordingHost::Start();
        if (startFails) {
            Lose("cannot be started: no such file");
        }
        return !startFails;
    }
    void End() override { library.calls.push_back("End"); }
    void BeforeCall(const std::string&) override {
        if (++calls == failAtCall) {
            Lose("ended with code 0xC0000005");
        }
    }
};

// Start-up's calls: Load, PickBoard, 31 releases, the block: 34 in a host's life.
constexpr int OpeningCalls = 34;
const std::string Faulted = "The board library ended with code 0xC0000005; it is started again.";

TEST(HostedBoard, AHostThatFaultsIsStartedAgainAtOnceAndTheBoardOpenedAsAtStartUp) {
    FailingHost host;
    host.library.picks = {0, 0};
    // The cold junction at 2.5 V, every thermocouple a few µV above it.
    host.library.wordBase = 32768 - CjcChannel;
    testing::ReportedLines log;
    HostedBoard board(host, log);
    board.Open(milliseconds(0));
    // The second pass's scan of the first poll.
    host.failAtCall = OpeningCalls + 4;
    const BoardAnswer failed = board.Scan(milliseconds(1000));
    EXPECT_FALSE(failed.answered);
    EXPECT_EQ(failed.failure, Faulted);
    EXPECT_EQ(host.library.calls.back(), "End");

    host.failAtCall = 0;
    host.library.calls.clear();
    const BoardAnswer read = board.Scan(milliseconds(2000));
    EXPECT_TRUE(read.answered);
    EXPECT_TRUE(read.scan);
    EXPECT_EQ(read.failure, "");
    ASSERT_GE(host.library.calls.size(), 4u);
    EXPECT_EQ(host.library.calls[0], "Start");
    EXPECT_EQ(host.library.calls[1], "Load");
    EXPECT_EQ(host.library.calls[2], "PickBoard -2");
    // The board control said nothing of the host's end: that is the answer's.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

// Wherever the host is lost, at start-up or in the recovery after a failed
// pass, the board control stops there and says nothing more: the loss is the
// answer's to tell.
TEST(HostedBoard, AHostLostMidwayLeavesTheBoardControlSilent) {
    // A host's first read: the block and a scan that fails with code 5, then
    // the recovery's release, rescan, pick, 31 releases and block.
    constexpr int RecoveryFirstCall = OpeningCalls + 3;
    constexpr int RecoveryLastCall = RecoveryFirstCall + 34;
    const std::vector<std::string> readError{"Error 5 reading A/D; reinitializing..."};
    for (int call = 1; call <= RecoveryLastCall; ++call) {
        if (call > OpeningCalls && call < RecoveryFirstCall) {
            continue;
        }
        SCOPED_TRACE("lost at call " + std::to_string(call));
        FailingHost host;
        host.library.picks = {0, 0, 0};
        host.library.scanFailures = {{1, 5}};
        host.failAtCall = call;
        testing::ReportedLines log;
        HostedBoard board(host, log);
        board.Open(milliseconds(0));
        const BoardAnswer answer = board.Scan(milliseconds(1000));
        EXPECT_FALSE(answer.answered);
        EXPECT_EQ(answer.failure, Faulted);
        EXPECT_EQ(log.Lines(), call <= OpeningCalls ? std::vector<std::string>{} : readError);
    }
}

TEST(HostedBoard, AHostThatKeepsFailingIsRetriedAtASlowingPaceAndToldOnce) {
    FailingHost host;
    host.failAtCall = 1;  // every host dies at its first call
    testing::ReportedLines log;
    HostedBoard board(host, log);
    board.Open(milliseconds(0));
    std::vector<int> startTimes;
    std::vector<std::string> failures;
    for (int second = 1; second <= 300; ++second) {
        const int before = host.starts;
        const BoardAnswer answer = board.Scan(milliseconds(1000 * second));
        EXPECT_FALSE(answer.answered);
        if (host.starts != before) {
            startTimes.push_back(second);
        }
        if (!answer.failure.empty()) {
            failures.push_back(answer.failure);
        }
    }
    // At once, then after 5, 10, 20, 40 and every 60 s.
    EXPECT_EQ(startTimes, (std::vector<int>{1, 6, 16, 36, 76, 136, 196, 256}));
    EXPECT_EQ(failures, std::vector<std::string>{Faulted});

    // A host that has run a minute and fails is news again, and started at once.
    host.failAtCall = 0;
    host.library.picks = {0};
    board.Scan(milliseconds(316000));
    host.failAtCall = host.calls + 1;
    const BoardAnswer late = board.Scan(milliseconds(400000));
    EXPECT_EQ(late.failure, Faulted);
    const int before = host.starts;
    host.failAtCall = 0;
    host.library.picks = {0};
    board.Scan(milliseconds(401000));
    EXPECT_EQ(host.starts, before + 1);
}

TEST(HostedBoard, AHostThatCannotBeStartedIsSaidAndTriedAgain) {
    FailingHost host;
    host.startFails = true;
    testing::ReportedLines log;
    HostedBoard board(host, log);
    board.Open(milliseconds(0));
    EXPECT_EQ(board.Scan(milliseconds(1000)).failure,
              "The board library cannot be started: no such file; it is started again.");
    EXPECT_EQ(host.starts, 2);
}

}  // namespace
}  // namespace tarnix
