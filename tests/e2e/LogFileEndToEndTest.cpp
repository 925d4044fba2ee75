// The whole program from outside when the current hour's CSV file is held
// open by another program that lets no one else write to it, and when the
// board fails for a hundred polls.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/SystemText.h"
#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

std::string CurrentHourFileName() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[64];
    std::snprintf(name, sizeof name, "Tarnix TC %.4d.%.2d.%.2d %.2d.csv", now.wYear, now.wMonth,
                  now.wDay, now.wHour);
    return name;
}

TEST(EndToEnd, ReportsACsvFileHeldOpenElsewhere) {
    // Tried again should the hour change while the program starts.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TempFolder folder;
        BoardTrace trace(folder);
        const std::string name = CurrentHourFileName();
        HANDLE held = CreateFileA(folder.File(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        TarnixProcess tarnix("/I=1", folder.Path());
        tarnix.WaitForStartUp();
        // Three polls, counted by the board's scans.
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::vector<std::string> lines = trace.Lines();
                return std::count(lines.begin(), lines.end(), "ReadAdcScan 0 -> 0") >= 12;
            },
            20000));
        if (CurrentHourFileName() != name) {
            CloseHandle(held);
            continue;
        }
        EXPECT_EQ(Text(tarnix.Control(LogLabel)),
                  "Unable to create/open log file \"" + name + "\": EFOpenError=Cannot open file " +
                      name + ", error 32: " + SystemText(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(Text(tarnix.Control(LogButton)), "View Log(1)");
        PostMessageA(tarnix.Control(LogButton), BM_CLICK, 0, 0);
        HWND logForm = tarnix.WaitForOtherWindow("TLogForm", 10000);
        ASSERT_NE(logForm, nullptr);
        EXPECT_EQ(LogLines(logForm),
                  std::vector<std::string>{"Unable to create/open log file \"" + name + "\"."});
        EXPECT_TRUE(tarnix.Running());
        EXPECT_EQ(tarnix.Close(), 0u);
        // No rows anywhere: not in the held file, nor in another one.
        EXPECT_EQ(GetFileSize(held, nullptr), 0u);
        CloseHandle(held);
        const std::vector<std::string> files = folder.Files();
        EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                [](const std::string& f) { return f.find(".csv") != f.npos; }),
                  1);
        return;
    }
    FAIL() << "the hour changed twice while the program ran";
}

TEST(EndToEnd, AppendsToTheCurrentHoursFileOfAnEarlierRun) {
    const std::string earlier = "\"Time\",\"T0\"\r\n00:00:00,1.000\r\n";
    for (int attempt = 0; attempt < 2; ++attempt) {
        TempFolder folder;
        const std::string name = CurrentHourFileName();
        HANDLE file = CreateFileA(folder.File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, earlier.data(), static_cast<DWORD>(earlier.size()), &written, nullptr);
        CloseHandle(file);
        TarnixProcess tarnix("/I=1", folder.Path());
        tarnix.WaitForStartUp();
        ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3; }, 20000));
        EXPECT_EQ(tarnix.Close(), 0u);
        if (CurrentHourFileName() != name) {
            continue;
        }
        // The earlier lines stay first; no second header follows them.
        const std::string content = ReadWholeFile(folder.File(name));
        EXPECT_EQ(content.substr(0, earlier.size()), earlier);
        EXPECT_EQ(content.find("\"Time\"", 1), std::string::npos);
        const std::vector<std::string> rows = CsvRows(folder);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            EXPECT_EQ(RowValues(rows[r]).size(), 120u) << rows[r];
        }
        return;
    }
    FAIL() << "the hour changed twice while the program ran";
}

// A data line: the time of day and 120 fields, numbers with three decimals or empty.
bool IsDataLine(const std::string& line) {
    if (line.size() < 8 || line[2] != ':' || line[5] != ':') {
        return false;
    }
    const std::vector<std::string> values = RowValues(line);
    return values.size() == 120 &&
           std::all_of(values.begin(), values.end(), [](const std::string& v) {
               return v.empty() || (v.size() >= 5 && v[v.size() - 4] == '.' &&
                                    v.find_first_not_of("-0123456789.") == std::string::npos);
           });
}

// The polls a board's trace shows: four scans each.
long TracedPolls(const BoardTrace& trace) {
    const std::vector<std::string> lines = trace.Lines();
    return static_cast<long>(std::count(lines.begin(), lines.end(), "ReadAdcScan 0 -> 0") / 4);
}

TEST(EndToEnd, KeepsEveryRowWhenTwoProgramsShareTheFolder) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        TempFolder folder;
        const std::string name = CurrentHourFileName();
        // A trace each, two programs appending to one file would lose lines: the
        // environment the second program starts with names its own.
        BoardTrace firstTrace(folder, "first.txt");
        TarnixProcess first("/I=1", folder.Path());
        BoardTrace secondTrace(folder, "second.txt");
        TarnixProcess second("/I=1", folder.Path());
        first.WaitForStartUp();
        second.WaitForStartUp();
        ASSERT_TRUE(WaitFor(
            [&] { return TracedPolls(firstTrace) + TracedPolls(secondTrace) >= 10; }, 30000));
        EXPECT_EQ(first.Close(), 0u);
        EXPECT_EQ(second.Close(), 0u);
        if (CurrentHourFileName() != name) {
            continue;
        }
        const long polls = TracedPolls(firstTrace) + TracedPolls(secondTrace);
        const std::string content = ReadWholeFile(folder.File(name));
        // One header, then one whole line for each poll of either program.
        ASSERT_EQ(content.substr(0, 7), "\"Time\",");
        std::size_t at = content.find("\r\n") + 2;
        long rows = 0;
        for (std::size_t end; (end = content.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = content.substr(at, end - at);
            EXPECT_TRUE(IsDataLine(line)) << line;
            ++rows;
        }
        EXPECT_EQ(at, content.size());
        EXPECT_EQ(rows, polls);
        return;
    }
    FAIL() << "the hour changed twice while the programs ran";
}

TEST(EndToEnd, KeepsTheEventLogsFirstLinesThroughAHundredFailingPolls) {
    TempFolder folder;
    // The first scan of each of the first 101 polls fails; the board answers
    // again every time it is looked for.
    const int failing = 101;
    std::string script;
    for (int scan = 1; scan <= failing; ++scan) {
        script += "fail scan " + std::to_string(scan) + " 31\n";
    }
    ScriptedBoard board(folder, script);
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= failing + 2u; }, 300000));
    EXPECT_EQ(Text(tarnix.Control(LogButton)), "View Log(3)");
    EXPECT_EQ(EventLogLines(tarnix),
              (std::vector<std::string>{"Error 31 reading A/D; reinitializing...", "Reinitialized.",
                                        "A/D read errors ended after 101 polls."}));
    EXPECT_EQ(tarnix.Close(), 0u);
    const std::vector<std::string> rows = CsvRows(folder);
    for (int r = 0; r < failing; ++r) {
        EXPECT_EQ(RowValues(rows[r]), std::vector<std::string>(120, "")) << "row " << r;
    }
    const std::vector<std::string> read = RowValues(rows[failing]);
    EXPECT_EQ(std::count(read.begin(), read.end(), ""), 3) << rows[failing];
}

}  // namespace
}  // namespace tarnix::test
