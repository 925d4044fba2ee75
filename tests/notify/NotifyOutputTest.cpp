// The ways out as the command line sets them up, under Wine: one line for a
// way that cannot be used, and a way that can takes what the rules tell and
// the last words (the close) before the program ends.
#include "notify/DiskRoom.h"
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
    NotifyOutput output({"/N", "/R=C:\\nowhere\\tell.cmd"}, "Kiln 3", TemperatureUnit::Fahrenheit,
                        log, [] {});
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

// The disk of a folder is asked at the first poll and then once a minute;
// its room reads as days of rows.
TEST(DiskRoom, LooksOnceAMinuteAndSaysDaysOfRows) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    DiskRoom room(temp);
    using std::chrono::milliseconds;
    const std::optional<double> days = room.Look(1'000, milliseconds(1'000), milliseconds(0));
    ASSERT_TRUE(days);
    EXPECT_GT(*days, 0.0);
    EXPECT_FALSE(room.Look(1'000, milliseconds(1'000), milliseconds(59'999)));
    const std::optional<double> later =
        room.Look(1'000, milliseconds(10'000), milliseconds(60'000));
    ASSERT_TRUE(later);
    EXPECT_NEAR(*later / *days, 10.0, 0.5);  // a tenth of the rows a day
    EXPECT_FALSE(DiskRoom("Q:\\no such drive").Look(1'000, milliseconds(1'000), milliseconds(0)));
    EXPECT_EQ(DiskRoomText(5.25), "Disk: room for 5.2 days of rows");
    EXPECT_EQ(DiskRoomText(0.5), "Disk: room for 12 hours of rows");
}

}  // namespace
}  // namespace tarnix
