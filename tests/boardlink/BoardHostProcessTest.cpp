// The binding to the board host against an impostor host that answers amiss
// (ImpostorHost.cpp), built beside this test as tarnix-board.exe: every reply
// is checked before it is used, and a wrong one ends the host with one reason.
#include "boardlink/BoardHostProcess.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/ReportedLines.h"

namespace tarnix {
namespace {

TEST(BoardHostProcess, AReplyThatDoesNotAnswerTheRequestEndsTheHost) {
    const struct {
        const char* fault;
        const char* reason;
    } cases[] = {
        {"sequence",
         "gave a malformed answer: a reply to call 1 of request 0 where request 1 was due"},
        {"length", "gave a malformed answer: a reply of 100 bytes"},
        {"text", "gave a malformed answer: a reply text with control characters"},
        {"exit", "ended with code 0x00000005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        SetEnvironmentVariableA("BOARD_HOST_FAULT", c.fault);
        testing::ReportedLines log;
        BoardHostProcess host(log);
        ASSERT_TRUE(host.Start());
        EXPECT_FALSE(host.Lost());
        EXPECT_FALSE(host.Load());
        EXPECT_TRUE(host.Lost());
        EXPECT_EQ(host.Failure(), c.reason);
        // The host is gone: the next call fails at once, for the same reason.
        EXPECT_EQ(host.RescanBoards(), CallNotMade);
        EXPECT_EQ(host.PickBoard(-2), NoBoard);
        EXPECT_EQ(host.Failure(), c.reason);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    }
    SetEnvironmentVariableA("BOARD_HOST_FAULT", nullptr);
}

}  // namespace
}  // namespace tarnix
