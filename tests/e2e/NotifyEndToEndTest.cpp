// Telling a person, end to end: Tarnix posts its start, a test, an alarm and
// its acknowledgement to a web hook of the tests' own; the window offers
// "Acknowledge", DDE and Modbus say what waits, the records say who
// acknowledged and when, and rows go on one a second throughout.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "common/SystemNames.h"
#include "e2e/KnownWords.h"
#include "support/DdeConversationRecords.h"
#include "support/FreeLoopbackPort.h"
#include "support/HostileHttpServer.h"
#include "support/LinuxClients.h"
#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

using tarnix::testing::HostileHttpServer;

// The "event" of each notification the hook got, in order.
std::vector<std::string> Events(const HostileHttpServer& hook) {
    std::vector<std::string> events;
    for (const HostileHttpServer::Request& request : hook.Requests()) {
        const std::size_t at = request.body.find("\"event\":\"");
        events.push_back(
            at == std::string::npos
                ? "?"
                : request.body.substr(at + 9, request.body.find('"', at + 9) - at - 9));
    }
    return events;
}

std::string BodyOf(const HostileHttpServer& hook, const std::string& event) {
    for (const HostileHttpServer::Request& request : hook.Requests()) {
        if (request.body.find("\"event\":\"" + event + "\"") != std::string::npos) {
            return request.body;
        }
    }
    return "";
}

int StatusWord(int port) {
    const LinuxClientRun status =
        RunLinuxClient({"/usr/bin/mbpoll", "-m", "tcp", "-p", std::to_string(port), "-a", "1", "-0",
                        "-1", "-t", "4", "-r", "3008", "-c", "1", "127.0.0.1"},
                       60000);
    const std::size_t value = status.output.find("[3008]: \t");
    return value == std::string::npos ? -1 : std::atoi(status.output.c_str() + value + 9);
}

std::string Unacknowledged() {
    DdeClientProcess client;
    if (!client.Start({"connect", "Tarnix", "Alarms", "request", "Unacknowledged", "1"})) {
        return "no client";
    }
    const tarnix::testing::Records records = client.Finish();
    return records.size() == 2 ? records[1].data : "no answer";
}

TEST(EndToEnd, AnAlarmIsToldAcknowledgedInTheWindowAndRecordedWithWho) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    std::ofstream(folder.Path() + "\\Tarnix channels.csv", std::ios::binary)
        << "Channel,Name,Low,High\n0,Kiln \"3\" top,-450,-400\n";
    HostileHttpServer hook(
        [](int, const HostileHttpServer::Request&) { return HostileHttpServer::Status(204); });
    const int modbus = FreeLoopbackPort();
    TarnixProcess tarnix("/I=1 /T /N=http://127.0.0.1:" + std::to_string(hook.Port()) +
                             "/hooks/plant /M=127.0.0.1:" + std::to_string(modbus),
                         folder.Path());
    tarnix.WaitForStartUp();
    const auto started = GetTickCount64();
    EXPECT_TRUE(WaitFor([&] { return Events(hook).size() >= 3; }, 10000));
    EXPECT_EQ(Events(hook), (std::vector<std::string>{"started", "test", "alarm"}));
    const std::string alarm = BodyOf(hook, "alarm");
    EXPECT_NE(alarm.find("\"text\":\"Alarm: #0 Kiln \\\"3\\\" top is above its high limit of "
                         "-400.000\xC2\xB0"
                         "F at "),
              std::string::npos)
        << alarm;
    EXPECT_NE(alarm.find("\"station\":\"" + ComputerName() + "\""), std::string::npos) << alarm;
    EXPECT_NE(alarm.find("\"channel\":0,\"name\":\"Kiln \\\"3\\\" top\""), std::string::npos)
        << alarm;
    EXPECT_NE(alarm.find("\"limit\":-400,\"unit\":\"\xC2\xB0"
                         "F\""),
              std::string::npos)
        << alarm;

    // What waits: the window's button, DDE and Modbus.
    HWND button = tarnix.Control(AcknowledgeButton);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(button) != FALSE; }, 5000));
    EXPECT_EQ(Text(button), "Acknowledge (1)");
    EXPECT_EQ(Unacknowledged(), std::string("1") + '\0');
    EXPECT_NE(StatusWord(modbus) & 16, 0);

    PostMessageA(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(button) == FALSE; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return Events(hook).size() >= 4; }, 10000));
    const std::string user = AccountName();
    const std::string acknowledged = BodyOf(hook, "acknowledged");
    EXPECT_NE(acknowledged.find("\"user\":\"" + user + "\""), std::string::npos) << acknowledged;
    EXPECT_EQ(Unacknowledged(), std::string("0") + '\0');
    const int status = StatusWord(modbus);
    EXPECT_GE(status, 0);
    EXPECT_EQ(status & 16, 0);
    const std::vector<std::string> log = EventLogLines(tarnix);
    EXPECT_NE(std::find(log.begin(), log.end(), user + " acknowledged 1 alarm or failure."),
              log.end())
        << ::testing::PrintToString(log);
    // The alarm ends: told once, and nothing waits for it.
    std::ofstream(folder.Path() + "\\Tarnix channels.csv", std::ios::binary | std::ios::trunc)
        << "Channel,Name,Low,High\n0,Kiln \"3\" top,-450,2500\n";
    EXPECT_TRUE(WaitFor([&] { return Events(hook).size() >= 5; }, 10000));
    Sleep(1500);
    EXPECT_FALSE(IsWindowVisible(button));
    const auto ran = GetTickCount64() - started;
    EXPECT_EQ(tarnix.Close(), 0u);

    EXPECT_EQ(Events(hook), (std::vector<std::string>{"started", "test", "alarm", "acknowledged",
                                                      "alarm-over", "closed"}));
    // Rows one a second throughout (a second's leeway each end).
    EXPECT_GE(CsvRows(folder).size() + 2, ran / 1000);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[48];
    std::snprintf(name, sizeof name, "\\Tarnix alarms %.4d.%.2d.csv", now.wYear, now.wMonth);
    const std::string record = ReadWholeFile(folder.Path() + name);
    EXPECT_NE(record.find(",," + user + ",acknowledged,\r\n"), std::string::npos) << record;
    // Closed as it should: the next start is no start after a fault.
    EXPECT_EQ(GetFileAttributesA((folder.Path() + "\\Tarnix running.txt").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

// A Tarnix ended without a close (a power cut, a crash, the task manager):
// the next start says so, and that waits to be acknowledged.
TEST(EndToEnd, AStartAfterAnEndWithoutACloseIsToldAndWaits) {
    TempFolder folder;
    HostileHttpServer hook(
        [](int, const HostileHttpServer::Request&) { return HostileHttpServer::Status(204); });
    const std::string arguments =
        "/I=1 /N=http://127.0.0.1:" + std::to_string(hook.Port()) + "/hooks/plant";
    {
        TarnixProcess killed(arguments, folder.Path());
        killed.WaitForStartUp();
        ASSERT_TRUE(WaitFor([&] { return !Events(hook).empty(); }, 10000));
        const HANDLE process =
            OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, killed.ProcessId());
        ASSERT_NE(process, nullptr);
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
    EXPECT_EQ(Events(hook), std::vector<std::string>{"started"});
    TarnixProcess again(arguments, folder.Path());
    again.WaitForStartUp();
    EXPECT_TRUE(WaitFor([&] { return Events(hook).size() >= 2; }, 10000));
    EXPECT_EQ(Events(hook).at(1), "started-after-fault");
    HWND button = again.Control(AcknowledgeButton);
    EXPECT_TRUE(WaitFor([&] { return Text(button) == "Acknowledge (1)"; }, 5000)) << Text(button);
    EXPECT_EQ(again.Close(), 0u);
    EXPECT_EQ(Events(hook).back(), "closed");
}

}  // namespace
}  // namespace tarnix::test
