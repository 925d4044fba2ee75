// The ways out as the command line sets them up, under Wine: one line for a
// way that cannot be used, and a way that can takes what the rules tell and
// the last words (the close) before the program ends.
#include "notify/NotifyOutput.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HostileHttpServer.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using testing::HostileHttpServer;

TEST(NotifyOutput, AWayThatCannotBeUsedIsOneLineAndTheOthersGoOn) {
    SetEnvironmentVariableW(L"TARNIX_NOTIFY_URL", nullptr);
    testing::ReportedLines log;
    NotifyOutput output({"/N", "/R=C:\\nowhere\\tell.cmd"}, "Kiln 3",
                        TemperatureUnit::Fahrenheit, log, [] {});
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "Error: /N takes the web hook's address from TARNIX_NOTIFY_URL, which is not "
                  "set. Notifications are not posted.",
                  "Error: The program C:\\nowhere\\tell.cmd given with /R is not there; "
                  "notifications are not given to a program."}));
    // The rules run all the same: what waits is counted.
    output.Rules().Started(true, NotifyOutput::Now());
    EXPECT_EQ(output.Rules().Waiting(), 1u);
}

TEST(NotifyOutput, TheHookInTheEnvironmentTakesWhatIsToldAndTheLastWords) {
    HostileHttpServer hook(
        [](int, const HostileHttpServer::Request&) { return HostileHttpServer::Status(200); });
    const std::string address =
        "http://127.0.0.1:" + std::to_string(hook.Port()) + "/services/XyZsecret";
    SetEnvironmentVariableA("TARNIX_NOTIFY_URL", address.c_str());
    testing::ReportedLines log;
    {
        NotifyOutput output({"/N", "/T"}, "Kiln 3", TemperatureUnit::Fahrenheit, log, [] {});
        SetEnvironmentVariableW(L"TARNIX_NOTIFY_URL", nullptr);
        EXPECT_TRUE(output.TestAsked());
        output.Rules().Test(NotifyOutput::Now());
        output.Rules().Closed(NotifyOutput::Now());
    }
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"Notifications go to the web hook at 127.0.0.1."});
    const std::vector<HostileHttpServer::Request> requests = hook.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].body.find("\"event\":\"test\""), std::string::npos);
    EXPECT_NE(requests[1].body.find("\"event\":\"closed\""), std::string::npos);
    EXPECT_NE(requests[1].body.find("\"station\":\"Kiln 3\""), std::string::npos);
}

}  // namespace
}  // namespace tarnix
