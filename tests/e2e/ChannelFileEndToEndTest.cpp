// The plant's channel file written while Tarnix runs: within a poll of the
// change its names show and each bad line is said once; an unchanged file is
// not read again.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/KnownWords.h"
#include "support/DdeConversationRecords.h"
#include "support/FreeLoopbackPort.h"
#include "support/LinuxClients.h"
#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

void WriteChannelFile(const TempFolder& folder, const std::string& bytes) {
    std::ofstream(folder.Path() + "\\Tarnix channels.csv", std::ios::binary) << bytes;
}

// The event log's lines about the channel file (a busy machine may add a gap
// line among them).
std::vector<std::string> ChannelFileLines(TarnixProcess& tarnix) {
    std::vector<std::string> lines;
    for (const std::string& line : EventLogLines(tarnix)) {
        if (line.rfind("Channel file", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string Problem(int line, const std::string& what) {
    return "Channel file \"Tarnix channels.csv\", line " + std::to_string(line) + ": " + what;
}

TEST(EndToEnd, ShowsTheNamesOfAChannelFileWrittenWhileItRunsAndSaysItsBadLinesOnce) {
    TempFolder folder;
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    // Saved by a spreadsheet with semicolons and a byte-order mark.
    WriteChannelFile(folder,
                     "\xEF\xBB\xBF"
                     "Channel;Name;Low limit;High limit\r\n"
                     "0;Kiln 3 top;1200;1450\r\n"
                     "17;Quench \xC3\xB6;;x\r\n"
                     "200;Nowhere;;\r\n");
    const std::vector<std::string> first = {
        Problem(3, "the high limit \"x\" is no number."),
        Problem(4, "there is no channel \"200\" (channels are 0 to 119)."),
    };
    EXPECT_TRUE(WaitFor([&] { return ChannelFileLines(tarnix) == first; }, 10000))
        << ::testing::PrintToString(ChannelFileLines(tarnix));
    // The named channel's bar: its name in the hover line.
    HWND paint = tarnix.Control(MainPaint);
    RECT client;
    GetClientRect(paint, &client);
    PointAt(paint, std::max<int>(5, client.right / 40) / 2, 20);
    HWND hover = tarnix.Control(HoverLabel);
    EXPECT_TRUE(WaitFor([&] { return Text(hover).rfind("#0 Kiln 3 top", 0) == 0; }, 5000))
        << Text(hover);
    // Polls go by with the file unchanged: nothing more is said.
    Sleep(3000);
    EXPECT_EQ(ChannelFileLines(tarnix), first);

    WriteChannelFile(folder, "Channel,Name,Low,High\n5,Upside,300,200\n");
    std::vector<std::string> second = first;
    second.push_back(Problem(2, "the low limit is above the high limit."));
    EXPECT_TRUE(WaitFor([&] { return ChannelFileLines(tarnix) == second; }, 10000))
        << ::testing::PrintToString(ChannelFileLines(tarnix));
    EXPECT_EQ(tarnix.Close(), 0u);
}

// With names, limits and alarms the hourly files are byte for byte what they
// are without a channel file: other programs read them.
TEST(EndToEnd, TheHourlyFilesAreTheSameWithAChannelFile) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    WriteChannelFile(folder, "Channel,Name,Low,High\n0,Kiln 3 top,-450,-400\n5,\"A, b\",,\n");
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    HWND alarms = tarnix.Control(AlarmsLabel);
    EXPECT_TRUE(WaitFor([&] { return Text(alarms) == "Alarms: 1 (#0)"; }, 10000)) << Text(alarms);
    Sleep(2000);
    EXPECT_EQ(tarnix.Close(), 0u);
    std::string values;
    for (const std::string& reading : KnownWordsReadings()) {
        values += "," + reading;
    }
    int files = 0;
    for (const std::string& name : folder.Files()) {
        if (!IsHourlyFile(name)) {
            continue;
        }
        ++files;
        const std::string content = ReadWholeFile(folder.File(name));
        std::string expected = CsvHeader();
        for (std::size_t at = expected.size(); at + 8 <= content.size();
             at = content.find("\r\n", at) + 2) {
            expected += content.substr(at, 8) + values + "\r\n";
        }
        EXPECT_EQ(content, expected) << name;
    }
    EXPECT_GE(files, 1);
    EXPECT_GE(CsvRows(folder).size(), 2u);
}

// At a poll an hour: the file is taken up within seconds all the same, its
// limits judged against the last poll's readings.
TEST(EndToEnd, AChannelFileIsTakenUpWithinSecondsAtLongIntervals) {
    TempFolder folder;
    const int port = FreeLoopbackPort();
    TarnixProcess tarnix("/I=3600 /M=127.0.0.1:" + std::to_string(port), folder.Path());
    tarnix.WaitForStartUp();
    WriteChannelFile(folder,
                     "Channel,Name,Low,High\n0,Kiln 3 top,-450,-400\n1,Twice,,\n1,Twice,,\n");
    HWND alarms = tarnix.Control(AlarmsLabel);
    EXPECT_TRUE(WaitFor([&] { return Text(alarms) == "Alarms: 1 (#0)"; }, 6000)) << Text(alarms);
    EXPECT_EQ(ChannelFileLines(tarnix),
              std::vector<std::string>{Problem(4, "channel 1 was given on line 3 already.")});
    // A panel sees the alarm in the same step, an hour before the next poll:
    // channel 0's discrete input, and the status word's alarm bit (8).
    const auto mbpoll = [&](const char* type, int address) {
        return RunLinuxClient(
            {"/usr/bin/mbpoll", "-m", "tcp", "-p", std::to_string(port), "-a", "1", "-0", "-1",
             "-t", type, "-r", std::to_string(address), "-c", "1", "127.0.0.1"},
            60000);
    };
    const LinuxClientRun input = mbpoll("1", 0);
    EXPECT_NE(input.output.find("[0]: \t1"), std::string::npos) << input.output;
    const LinuxClientRun status = mbpoll("4", 3008);
    const std::size_t value = status.output.find("[3008]: \t");
    ASSERT_NE(value, std::string::npos) << status.output;
    EXPECT_NE(std::atoi(status.output.c_str() + value + 9) & 8, 0) << status.output;
    EXPECT_EQ(tarnix.Close(), 0u);
}

// Limits that a reading breaks: one line and one record row when the alarm
// begins, the window names the channel, the bar is drawn in alarm and a hot
// link on the channel's alarm gets it; limits it keeps: one line, one row and
// one update when it ends.
TEST(EndToEnd, AlarmsAreOneLineOneRecordRowAndOneUpdateEachWay) {
    TempFolder folder;
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    HWND alarms = tarnix.Control(AlarmsLabel);
    EXPECT_EQ(Text(alarms), "");
    // A spreadsheet's hot link on channel 0's alarm.
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "Tarnix", "Alarms", "hot", "A0", "1",  //
                              "signal", client.Event("linked"), "advised", "2"}));
    ASSERT_TRUE(client.AwaitEvent("linked"));
    // A plant display's hot link on the list of alarms.
    DdeClientProcess display;
    ASSERT_TRUE(display.Start({"connect", "Tarnix", "Alarms", "hot", "Active", "1",  //
                               "signal", display.Event("linked"), "await", display.Event("done")}));
    ASSERT_TRUE(display.AwaitEvent("linked"));
    // Every reading of the simulated board is above -400 °F; its channel 13
    // has no thermocouple.
    WriteChannelFile(folder, "Channel,Name,Low,High\n0,Kiln 3 top,-450,-400\n13,Stack,,2500\n");
    EXPECT_TRUE(WaitFor([&] { return Text(alarms) == "Alarms: 2 (#0, #13)"; }, 10000))
        << Text(alarms);
    // On the screen: channel 0's cell has the thick red frame, channel 1's not.
    HWND main = tarnix.MainWindow();
    SetForegroundWindow(main);
    HWND paint = tarnix.Control(MainPaint);
    auto screenColour = [&](int x, int y) { return ScreenColour(paint, x, y); };
    const COLORREF red = RGB(0xFF, 0x30, 0x20);
    EXPECT_TRUE(WaitFor([&] { return screenColour(4, 20) == red; }, 5000))
        << std::hex << screenColour(4, 20);
    EXPECT_NE(screenColour(24, 20), red);
    Sleep(2500);  // polls go by: the lasting alarm is not said again
    WriteChannelFile(folder, "Channel,Name,Low,High\n0,Kiln 3 top,-450,2500\n");
    EXPECT_TRUE(WaitFor([&] { return Text(alarms) == "Alarms: none"; }, 10000)) << Text(alarms);
    display.SetEvent("done");
    std::vector<std::string> lists;
    for (const DdeRecord& record : display.Finish()) {
        if (record.kind == "advise") {
            lists.push_back(record.data);
        }
    }
    ASSERT_GE(lists.size(), 2u);
    EXPECT_EQ(lists.front().rfind("0\tKiln 3 top\thigh\t", 0), 0u) << lists.front();
    EXPECT_NE(lists.front().find("\r\n13\tStack\tsensor\t"), std::string::npos) << lists.front();
    EXPECT_EQ(lists.back(), std::string(1, '\0'));
    using testing::Data;
    EXPECT_EQ(client.Finish(),
              (testing::Records{testing::Ok("connect", "Tarnix:Alarms"), testing::Ok("hot", "A0"),
                                testing::Ok("signal", client.Event("linked")),
                                Data("advise", "A0", std::string("high") + '\0'),
                                Data("advise", "A0", std::string(1, '\0')),
                                testing::Ok("advised", "2")}));
    std::vector<std::string> lines;
    for (const std::string& line : EventLogLines(tarnix)) {
        if (line.rfind("Alarm", 0) == 0) {
            lines.push_back(line);
        }
    }
    EXPECT_EQ(tarnix.Close(), 0u);
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("Alarm: #0 Kiln 3 top is above its high limit of -400.000\xB0"
                             "F at ",
                             0),
              0u)
        << lines[0];
    EXPECT_EQ(lines[1],
              "Alarm: #13 Stack has no reading (an open or broken thermocouple, or no "
              "board).");
    EXPECT_EQ(lines[2].rfind("Alarm over: #0 Kiln 3 top is within its limits again after ", 0), 0u)
        << lines[2];
    EXPECT_EQ(lines[3].rfind("Alarm over: #13 Stack is within its limits again after ", 0), 0u)
        << lines[3];

    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[48];
    std::snprintf(name, sizeof name, "\\Tarnix alarms %.4d.%.2d.csv", now.wYear, now.wMonth);
    const std::string record = ReadWholeFile(folder.Path() + name);
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < record.size();) {
        const std::size_t end = record.find("\r\n", start);
        rows.push_back(record.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(rows.size(), 5u) << record;
    EXPECT_EQ(rows[0], "\"Time\",\"Channel\",\"Name\",\"Alarm\",\"Reading\"");
    EXPECT_NE(rows[1].find(",0,Kiln 3 top,high,"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find(",13,Stack,sensor,"), std::string::npos) << rows[2];
    EXPECT_NE(rows[3].find(",0,Kiln 3 top,over,"), std::string::npos) << rows[3];
    EXPECT_NE(rows[4].find(",13,Stack,over,"), std::string::npos) << rows[4];
}

// Names that a spreadsheet would run as formulas, or that hold control
// characters, reach the alarm record as text and DDE on one line; a flood of
// separator lines and garbage costs no poll and says a bounded few lines.
TEST(EndToEnd, HostileNamesAndFloodsStayTextAndBounded) {
    TempFolder folder;
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    std::string flood = "Channel,Name,Low,High\r\n";
    for (int k = 0; k < 5000; ++k) {
        flood += ",,,\r\n";
    }
    for (int k = 0; k < 4000; ++k) {
        flood += "garbage \x1B[2J line " + std::to_string(k) + "\r\n";
    }
    flood +=
        std::string("0,\"=cmd|' /C calc'!A0\",-450,-400\r\n1,\"tab\tname\0\",-450,-400\r\n", 59);
    WriteChannelFile(folder, flood);
    HWND alarms = tarnix.Control(AlarmsLabel);
    EXPECT_TRUE(WaitFor([&] { return Text(alarms) == "Alarms: 2 (#0, #1)"; }, 10000))
        << Text(alarms);
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "Tarnix", "Alarms", "request", "N1", "1"}));
    const testing::Records records = client.Finish();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].data, std::string("tab name") + '\0');
    Sleep(2000);
    const std::vector<std::string> log = EventLogLines(tarnix);
    EXPECT_EQ(tarnix.Close(), 0u);
    std::vector<std::string> channelLines;
    for (const std::string& line : log) {
        EXPECT_EQ(line.rfind("No poll ran", 0), std::string::npos) << line;
        if (line.rfind("Channel file", 0) == 0) {
            channelLines.push_back(line);
        }
    }
    ASSERT_EQ(channelLines.size(), 11u) << ::testing::PrintToString(channelLines);
    EXPECT_EQ(
        channelLines[0],
        Problem(5002, "there is no channel \"garbage  [2J line 0\" (channels are 0 to 119)."));
    EXPECT_EQ(channelLines[10],
              "Channel file \"Tarnix channels.csv\": 3990 more bad lines not listed.");

    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[48];
    std::snprintf(name, sizeof name, "\\Tarnix alarms %.4d.%.2d.csv", now.wYear, now.wMonth);
    const std::string record = ReadWholeFile(folder.Path() + name);
    EXPECT_NE(record.find(",0,'=cmd|' /C calc'!A0,high,"), std::string::npos) << record;
    EXPECT_NE(record.find(",1,tab name,high,"), std::string::npos) << record;
    EXPECT_EQ(record.find('\0'), std::string::npos);
}

}  // namespace
}  // namespace tarnix::test
