// /K=days over a week of files: the program removes the files past keeping at
// start-up and says so in the event record; look-alikes, a subfolder's files,
// the days kept and the current files stay; a bad value removes nothing, and a
// viewer never removes anything.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/ProgramOutputs.h"
#include "support/TarnixProcess.h"
#include "support/TempFolder.h"

namespace tarnix::test {
namespace {

// The hourly file's name of the local hour hoursAgo hours before now.
std::string HourFileHoursAgo(int hoursAgo) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
    ticks.QuadPart -= static_cast<ULONGLONG>(hoursAgo) * 3600ULL * 10'000'000ULL;
    const FILETIME then{ticks.LowPart, ticks.HighPart};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    FileTimeToSystemTime(&then, &utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    char name[40];
    std::snprintf(name, sizeof name, "Tarnix TC %04d.%02d.%02d %02d.csv", local.wYear, local.wMonth,
                  local.wDay, local.wHour);
    return name;
}

// A week of hourly files before now, and the names of those of the two whole
// days before today and of today (which /K=2 keeps).
struct Week {
    std::vector<std::string> all;
    std::vector<std::string> kept;
};

Week WriteAWeek(const TempFolder& folder) {
    SYSTEMTIME today{};
    GetLocalTime(&today);
    Week week;
    for (int hoursAgo = 7 * 24; hoursAgo >= 1; --hoursAgo) {
        const std::string name = HourFileHoursAgo(hoursAgo);
        if (std::find(week.all.begin(), week.all.end(), name) != week.all.end()) {
            continue;  // the hour the clocks went back
        }
        tarnix::testing::WriteFileBytes(folder.File(name), "\"Time\",\"T0\"\r\n");
        week.all.push_back(name);
        // Today's start is at most 24 hours back; two whole days before it, 72.
        const int hoursIntoToday = today.wHour + 1;
        if (hoursAgo < hoursIntoToday + 48) {
            week.kept.push_back(name);
        }
    }
    return week;
}

TEST(KeepDays, AWeekOfFilesWithKeepTwoLeavesTheTwoWholeDaysBeforeToday) {
    TempFolder folder;
    const Week week = WriteAWeek(folder);
    const std::vector<std::string> others = {"Tarnix TC 2001.01.01 00.csv.bak", "notes.txt",
                                             "Tarnix events 2001.01.csv"};
    for (const std::string& name : others) {
        tarnix::testing::WriteFileBytes(folder.File(name), "x");
    }
    CreateDirectoryA(folder.File("old").c_str(), nullptr);
    tarnix::testing::WriteFileBytes(folder.File("old\\Tarnix TC 2001.01.01 00.csv"), "x");

    TarnixProcess tarnix("/I=1 /K=2", folder.Path());
    tarnix.WaitForStartUp();
    const std::size_t removed = week.all.size() - week.kept.size() + 1;
    std::vector<std::string> log;
    EXPECT_TRUE(WaitFor(
        [&] {
            log = EventLogLines(tarnix);
            return std::any_of(log.begin(), log.end(), [](const std::string& line) {
                return line.rfind("Removed", 0) == 0;
            });
        },
        20000));
    EXPECT_EQ(tarnix.Close(), 0u);
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "The hourly files and records are kept 2 whole days before today; older "
                        "ones are removed from the data folder now and once a day."),
              log.end());
    const auto line = std::find_if(log.begin(), log.end(),
                                   [](const std::string& l) { return l.rfind("Removed", 0) == 0; });
    ASSERT_NE(line, log.end());
    // 14 bytes an hourly file, 1 the record.
    const std::size_t kilobytes = (14 * (removed - 1) + 1 + 1023) / 1024;
    EXPECT_EQ(*line, "Removed " + std::to_string(removed) +
                         " files older than 2 days from the data folder (" +
                         std::to_string(kilobytes) + " KB).");
    for (const std::string& name : week.all) {
        const bool kept = std::find(week.kept.begin(), week.kept.end(), name) != week.kept.end();
        EXPECT_EQ(tarnix::testing::FileExists(folder.File(name)), kept) << name;
    }
    EXPECT_FALSE(tarnix::testing::FileExists(folder.File("Tarnix events 2001.01.csv")));
    EXPECT_TRUE(tarnix::testing::FileExists(folder.File("Tarnix TC 2001.01.01 00.csv.bak")));
    EXPECT_TRUE(tarnix::testing::FileExists(folder.File("notes.txt")));
    EXPECT_TRUE(tarnix::testing::FileExists(folder.File("old\\Tarnix TC 2001.01.01 00.csv")));
    // The line is in the event record too.
    bool recorded = false;
    for (const std::string& name : folder.Files()) {
        if (name.rfind("Tarnix events ", 0) == 0) {
            recorded |= ReadWholeFile(folder.File(name)).find("Removed ") != std::string::npos;
        }
    }
    EXPECT_TRUE(recorded);
}

TEST(KeepDays, ABadValueOrAViewerRemovesNothing) {
    TempFolder folder;
    const Week week = WriteAWeek(folder);
    {
        TarnixProcess tarnix("/I=1 /K=two", folder.Path());
        tarnix.WaitForStartUp();
        Sleep(2000);
        const std::vector<std::string> log = EventLogLines(tarnix);
        EXPECT_EQ(tarnix.Close(), 0u);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0],
                  "Error: Invalid number of days to keep \"two\" on the command line: give whole "
                  "days from 1 to 36500 (/K=90). No file is removed.");
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) { return l.find("days") != l.npos; }),
                  1);
    }
    TempFolder office;
    TarnixProcess viewer("\"/V=" + folder.Path() + "\" /K=1", office.Path());
    HWND trend = viewer.WaitForOtherWindow("TarnixTrend", 20000);
    ASSERT_NE(trend, nullptr);
    Sleep(2000);
    PostMessageA(trend, WM_CLOSE, 0, 0);
    ASSERT_TRUE(viewer.WaitForEnd(20000));
    for (const std::string& name : week.all) {
        EXPECT_TRUE(tarnix::testing::FileExists(folder.File(name))) << name;
    }
}

}  // namespace
}  // namespace tarnix::test
