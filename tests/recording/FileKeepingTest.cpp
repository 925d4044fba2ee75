#include "recording/FileKeeping.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tarnix {
namespace {

// Two records, as the program keeps them.
const std::vector<MonthlyRecordKind> Records = {{"Tarnix events", "", "", ""},
                                                {"Tarnix alarms", "", "", ""}};

LocalSeconds At(int year, int month, int day, int hour = 0) {
    return ToLocalSeconds(LocalTime{year, month, day, hour, 0, 0});
}

// Only the very names the program gives its files have an end; look-alikes,
// impossible dates and the program's other files have none.
TEST(FileKeeping, OnlyTheProgramsOwnNamesHaveAnEnd) {
    const struct {
        const char* name;
        std::optional<LocalSeconds> end;
    } cases[] = {
        {"Tarnix TC 2024.03.07 09.csv", At(2024, 3, 7, 10)},
        {"Tarnix TC 2024.12.31 23.csv", At(2025, 1, 1, 0)},
        {"Tarnix TC 2024.02.29 00.csv", At(2024, 2, 29, 1)},
        {"Tarnix events 2024.03.csv", At(2024, 4, 1)},
        {"Tarnix alarms 2024.12.csv", At(2025, 1, 1)},
        {"Tarnix TC 2023.02.29 00.csv", std::nullopt},
        {"Tarnix TC 2024.03.07 24.csv", std::nullopt},
        {"Tarnix TC 2024.13.07 09.csv", std::nullopt},
        {"Tarnix TC 2024.3.7 9.csv", std::nullopt},
        {"Tarnix TC 2024.03.07 09.csv.bak", std::nullopt},
        {"Tarnix TC 2024.03.07 09 (2).csv", std::nullopt},
        {"Copy of Tarnix TC 2024.03.07 09.csv", std::nullopt},
        {"tarnix tc 2024.03.07 09.csv", std::nullopt},
        {"Tarnix TC 2024.03.07 09.CSV", std::nullopt},
        {"Tarnix TC 2024-03-07 09.csv", std::nullopt},
        {"Tarnix TC +024.03.07 09.csv", std::nullopt},
        {"Tarnix events 2024.00.csv", std::nullopt},
        {"Tarnix events 2024.03.07.csv", std::nullopt},
        {"Tarnix events  2024.03.csv", std::nullopt},
        {"Tarnix channels.csv", std::nullopt},
        {"Tarnix trend 2024.03.07 09.15.csv", std::nullopt},
        {"Tarnix TC ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndOfOwnFile(c.name, Records), c.end) << c.name;
    }
}

std::vector<std::string> NamesPast(const FileKeeping& keeping,
                                   const std::vector<FolderEntry>& entries, const LocalTime& now) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : keeping.PastKeeping(entries, now)) {
        names.push_back(entry.name);
    }
    return names;
}

// Two whole days before today are kept: on 1 March 2024 at 00:30, 28 and 29
// February stay and everything earlier goes, across the month's and the leap
// day's end; the months' records once their month is past keeping, never a
// folder.
TEST(FileKeeping, KeepsWholeDaysBeforeTodayAcrossMonthEnds) {
    const FileKeeping keeping(2, Records);
    const std::vector<FolderEntry> entries = {
        {"Tarnix TC 2024.02.27 23.csv", 10, false},
        {"Tarnix TC 2024.02.28 00.csv", 10, false},
        {"Tarnix TC 2024.02.29 00.csv", 10, false},
        {"Tarnix TC 2024.03.01 00.csv", 10, false},
        {"Tarnix events 2024.01.csv", 10, false},
        {"Tarnix alarms 2024.02.csv", 10, false},
        {"Tarnix events 2024.03.csv", 10, false},
        {"Tarnix TC 2024.01.01 00.csv", 10, true},
        {"notes.txt", 10, false},
    };
    EXPECT_EQ(
        NamesPast(keeping, entries, {2024, 3, 1, 0, 30, 0}),
        (std::vector<std::string>{"Tarnix TC 2024.02.27 23.csv", "Tarnix events 2024.01.csv"}));
    // Two days on, February's record and days are past too; March's record
    // never while it is March, whatever the days.
    EXPECT_EQ(NamesPast(keeping, entries, {2024, 3, 3, 12, 0, 0}).size(), 5u);
    const FileKeeping oneDay(1, Records);
    EXPECT_EQ(NamesPast(oneDay, entries, {2024, 3, 31, 23, 59, 59}).size(), 6u);
}

// The local hours of the day the clocks go forward (no 02 file) and back (one
// 02 file for two hours) are counted as the files are named: the day goes
// whole or not at all.
TEST(FileKeeping, TheSummerTimeChangeDaysGoWhole) {
    const FileKeeping keeping(1, Records);
    std::vector<FolderEntry> entries;
    for (const int hour : {0, 1, 3, 23}) {
        char name[40];
        std::snprintf(name, sizeof name, "Tarnix TC 2024.03.31 %.2d.csv", hour);
        entries.push_back({name, 1, false});
    }
    for (const int hour : {0, 1, 2, 3}) {
        char name[40];
        std::snprintf(name, sizeof name, "Tarnix TC 2024.10.27 %.2d.csv", hour);
        entries.push_back({name, 1, false});
    }
    EXPECT_EQ(NamesPast(keeping, entries, {2024, 4, 1, 23, 0, 0}).size(), 0u);
    EXPECT_EQ(NamesPast(keeping, entries, {2024, 4, 2, 0, 0, 0}).size(), 4u);
    EXPECT_EQ(NamesPast(keeping, entries, {2024, 10, 28, 12, 0, 0}).size(), 4u);
    EXPECT_EQ(NamesPast(keeping, entries, {2024, 10, 29, 0, 0, 1}).size(), 8u);
    // A clock set far back removes nothing it would not remove then.
    EXPECT_EQ(NamesPast(keeping, entries, {2024, 3, 31, 2, 0, 0}).size(), 0u);
}

// A sweep removes what is past, says it in one line with the count and the
// size; a held file is said once, tried at every sweep, and removed once let go.
TEST(FileKeeping, ASweepIsOneLineAndAHeldFileIsSaidOnceAndTriedAgain) {
    FileKeeping keeping(2, Records);
    std::vector<FolderEntry> entries;
    for (int hour = 0; hour < 24; ++hour) {
        char name[40];
        std::snprintf(name, sizeof name, "Tarnix TC 2024.03.01 %.2d.csv", hour);
        entries.push_back({name, 65536, false});
    }
    entries.push_back({"Tarnix alarms 2024.02.csv", 1024, false});
    std::map<std::string, int> tries;
    bool held = true;
    const FileKeeping::Remove remove = [&](const std::string& name) -> std::optional<std::string> {
        ++tries[name];
        if (held && name == "Tarnix TC 2024.03.01 05.csv") {
            return "error 32: The process cannot access the file because it is being used by "
                   "another process.";
        }
        return std::nullopt;
    };
    const auto never = [] { return false; };
    const LocalTime now{2024, 3, 4, 0, 5, 0};
    EXPECT_EQ(keeping.Sweep(entries, now, remove, never),
              (std::vector<std::string>{
                  "Removed 24 files older than 2 days from the data folder (1.4 MB).",
                  "Cannot remove \"Tarnix TC 2024.03.01 05.csv\", older than 2 days: error 32: The "
                  "process cannot access the file because it is being used by another process. It "
                  "is tried again tomorrow."}));
    const std::vector<FolderEntry> left = {{"Tarnix TC 2024.03.01 05.csv", 65536, false}};
    EXPECT_TRUE(keeping.Sweep(left, now, remove, never).empty()) << "said once";
    held = false;
    EXPECT_EQ(
        keeping.Sweep(left, now, remove, never),
        std::vector<std::string>{"Removed 1 file older than 2 days from the data folder (64 KB)."});
    EXPECT_EQ(tries["Tarnix TC 2024.03.01 05.csv"], 3);
    // Told to stop, a sweep stops before its next file.
    int removed = 0;
    keeping.Sweep(
        entries, now, [&](const std::string&) { return ++removed, std::nullopt; },
        [&] { return removed >= 3; });
    EXPECT_EQ(removed, 3);
}

}  // namespace
}  // namespace tarnix
