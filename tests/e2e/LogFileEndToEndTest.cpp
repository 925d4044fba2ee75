// The whole program from outside with the current hour's CSV file held open by
// another program, cut short by a power cut or written by an earlier run; with
// a second program started in the same folder, also through a link or a mapped
// drive; and with a board that fails for a hundred polls.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "e2e/SystemText.h"
#include "support/LinuxClients.h"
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
        EXPECT_EQ(std::count_if(files.begin(), files.end(), IsHourlyFile), 1);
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

// The lines of a file's bytes from at on, each ended by CR LF; a rest without
// one, if any, comes last.
std::vector<std::string> LinesFrom(const std::string& content, std::size_t at) {
    std::vector<std::string> lines;
    for (std::size_t end; (end = content.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(content.substr(at, end - at));
    }
    if (at < content.size()) {
        lines.push_back(content.substr(at));
    }
    return lines;
}

// Serves this thread's messages for a while.
void Pause(DWORD ms) {
    const DWORD start = GetTickCount();
    WaitFor([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

TEST(EndToEnd, KeepsACutLastLineAndStartsTheNextRowOnALineOfItsOwn) {
    // The hour's file as a power cut left it: its last row cut short.
    const std::string earlier = "\"Time\",\"T0\"\r\n00:00:00,1.000\r\n00:00:10,1100.537,77.4";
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
        ASSERT_TRUE(WaitFor(
            [&] { return LinesFrom(ReadWholeFile(folder.File(name)), 0).size() >= 6; }, 20000));
        const std::vector<std::string> log = EventLogLines(tarnix);
        EXPECT_EQ(tarnix.Close(), 0u);
        if (CurrentHourFileName() != name) {
            continue;
        }
        // The bytes there stay as they were; the cut line is ended, and every
        // later line is a whole row of its own.
        const std::string content = ReadWholeFile(folder.File(name));
        ASSERT_EQ(content.substr(0, earlier.size() + 2), earlier + "\r\n");
        const std::vector<std::string> rows = LinesFrom(content, earlier.size() + 2);
        EXPECT_GE(rows.size(), 3u);
        for (const std::string& row : rows) {
            EXPECT_TRUE(IsDataLine(row)) << row;
        }
        EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
        EXPECT_EQ(log, std::vector<std::string>{"Log file \"" + name +
                                                "\" ended in a cut line; new rows start on a "
                                                "line of their own."});
        return;
    }
    FAIL() << "the hour changed twice while the program ran";
}

TEST(EndToEnd, TriesAFileHeldAtStartUpEveryPollUntilItIsFree) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        TempFolder folder;
        BoardTrace trace(folder);
        const std::string name = CurrentHourFileName();
        // Another program holds the hour's file, empty, letting no one else in.
        HANDLE held = CreateFileA(folder.File(name).c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        TarnixProcess tarnix("/I=1", folder.Path());
        tarnix.WaitForStartUp();
        Pause(5000);
        const long pollsHeld = TracedPolls(trace);
        EXPECT_EQ(Text(tarnix.Control(LogLabel)),
                  "Unable to create/open log file \"" + name + "\": EFOpenError=Cannot open file " +
                      name + ", error 32: " + SystemText(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(Text(tarnix.Control(LogButton)), "View Log(1)");
        EXPECT_EQ(GetFileSize(held, nullptr), 0u);
        CloseHandle(held);

        ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3; }, 20000));
        const std::string status = Text(tarnix.Control(LogLabel));
        const std::vector<std::string> log = EventLogLines(tarnix);
        EXPECT_EQ(tarnix.Close(), 0u);
        if (CurrentHourFileName() != name) {
            continue;
        }
        EXPECT_EQ(status.rfind("Logging to:\r\n", 0), 0u) << status;
        EXPECT_EQ(status.substr(status.size() - name.size()), name) << status;
        // Two lines: when the opening failed, and when it worked again after
        // the polls that had no file.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], "Unable to create/open log file \"" + name + "\".");
        const std::string opened = "Log file \"" + name + "\" opened after ";
        const std::string tail = " polls without a file.";
        ASSERT_EQ(log[1].rfind(opened, 0), 0u) << log[1];
        ASSERT_GT(log[1].size(), opened.size() + tail.size()) << log[1];
        EXPECT_EQ(log[1].substr(log[1].size() - tail.size()), tail) << log[1];
        const long withoutFile = std::stol(log[1].substr(opened.size()));
        EXPECT_GE(withoutFile, pollsHeld - 1);
        // The file the other program made empty gets the header, then a row
        // from every poll from the one that opened it on.
        const std::string content = ReadWholeFile(folder.File(name));
        EXPECT_EQ(content.rfind("\"Time\",\"T0\",", 0), 0u);
        EXPECT_EQ(content.find("\"Time\"", 1), std::string::npos);
        EXPECT_EQ(static_cast<long>(CsvRows(folder).size()) + withoutFile, TracedPolls(trace));
        return;
    }
    FAIL() << "the hour changed twice while the program ran";
}

// Seconds since midnight of a data line's time.
int SecondOfDay(const std::string& line) {
    return std::stoi(line.substr(0, 2)) * 3600 + std::stoi(line.substr(3, 2)) * 60 +
           std::stoi(line.substr(6, 2));
}

TEST(EndToEnd, ASecondProgramInTheFolderShowsTheFirstAndEnds) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        TempFolder folder;
        const std::string name = CurrentHourFileName();
        // A trace each: the environment the second program starts with names its own.
        BoardTrace firstTrace(folder, "first.txt");
        TarnixProcess first("/I=2", folder.Path());
        first.WaitForStartUp();
        HWND firstWindow = first.MainWindow();
        ShowWindow(firstWindow, SW_MINIMIZE);
        ASSERT_TRUE(WaitFor([&] { return IsIconic(firstWindow) != FALSE; }, 10000));

        BoardTrace secondTrace(folder, "second.txt");
        TarnixProcess second("/I=2", folder.Path());
        ASSERT_TRUE(second.WaitForEnd(20000));
        EXPECT_EQ(second.ExitCode(), 0u);
        // The first one's window comes forward, restored.
        EXPECT_TRUE(WaitFor(
            [&] { return !IsIconic(firstWindow) && GetForegroundWindow() == firstWindow; }, 10000));
        // The second one made no file and never called the board (the first
        // one marks the folder as running in it).
        for (const std::string& file : folder.Files()) {
            EXPECT_TRUE(file == "first.txt" || file == "Tarnix running.txt" ||
                        file.rfind("Tarnix TC ", 0) == 0)
                << file;
        }

        // The first one goes on writing.
        const long pollsBefore = TracedPolls(firstTrace);
        ASSERT_TRUE(WaitFor([&] { return TracedPolls(firstTrace) >= pollsBefore + 3; }, 30000));
        EXPECT_TRUE(first.Running());
        EXPECT_EQ(first.Close(), 0u);
        if (CurrentHourFileName() != name) {
            continue;
        }
        const long polls = TracedPolls(firstTrace);
        const std::string content = ReadWholeFile(folder.File(name));
        // One header, then one whole line for each poll of the first program,
        // each second once.
        ASSERT_EQ(content.substr(0, 7), "\"Time\",");
        std::size_t at = content.find("\r\n") + 2;
        long rows = 0;
        int lastSecond = -1;
        for (std::size_t end; (end = content.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = content.substr(at, end - at);
            EXPECT_TRUE(IsDataLine(line)) << line;
            if (IsDataLine(line)) {
                EXPECT_GT(SecondOfDay(line), lastSecond) << line;
                lastSecond = SecondOfDay(line);
            }
            ++rows;
        }
        EXPECT_EQ(at, content.size());
        EXPECT_EQ(rows, polls);
        return;
    }
    FAIL() << "the hour changed twice while the programs ran";
}

// One Tarnix per folder however the folder is reached. The link and the drive
// letter are made as on the Linux machine running these tests under Wine: a
// Unix symbolic link, and one in the prefix's dosdevices folder.

// Starts a Unix shell command: Wine starts a Unix program like any other, but
// says nothing of how it ended, so the caller looks for what it did.
void StartShell(const std::string& command) {
    std::string commandLine = "/bin/sh -c \"" + command + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA("Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A drive letter no drive has yet.
char FreeDriveLetter() {
    const DWORD drives = GetLogicalDrives();
    for (char letter = 'T'; letter >= 'M'; --letter) {
        if ((drives & (1u << (letter - 'A'))) == 0) {
            return letter;
        }
    }
    return 0;
}

TEST(EndToEnd, ASecondProgramReachingTheFolderAnotherWayShowsTheFirstAndEnds) {
    char prefix[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix), 0u)
        << "these tests run under Wine";
    TempFolder folder;
    const std::string unixFolder = UnixPathOf(folder.Path());
    ASSERT_FALSE(unixFolder.empty());
    const std::string link = unixFolder + "-link";
    const char letter = FreeDriveLetter();
    ASSERT_NE(letter, 0);
    const std::string drive =
        std::string(prefix) + "/dosdevices/" + static_cast<char>(letter - 'A' + 'a') + ":";
    StartShell("ln -sfn '" + unixFolder + "' '" + link + "' && ln -sfn '" + unixFolder + "' '" +
               drive + "'");
    const std::string linkPath = "Z:" + link;
    const std::string drivePath = std::string(1, letter) + ":\\";
    ASSERT_TRUE(WaitFor([&] { return Exists(linkPath) && Exists(drivePath); }, 10000));

    BoardTrace trace(folder, "first.txt");
    TarnixProcess first("/I=2", folder.Path());
    first.WaitForStartUp();
    for (const std::string& other : {linkPath, drivePath}) {
        SCOPED_TRACE(other);
        TarnixProcess second("/I=2", other);
        ASSERT_TRUE(second.WaitForEnd(20000));
        EXPECT_EQ(second.ExitCode(), 0u);
    }
    // The first one goes on, alone in its folder.
    const long polls = TracedPolls(trace);
    EXPECT_TRUE(WaitFor([&] { return TracedPolls(trace) >= polls + 2; }, 20000));
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(first.Close(), 0u);
    StartShell("rm -f '" + link + "' '" + drive + "'");
    EXPECT_TRUE(WaitFor([&] { return !Exists(linkPath) && !Exists(drivePath); }, 10000));
}

// Polls on the clock: at /I=1, on a machine kept busy meanwhile, every second
// has at most one row, and every second without one lies in a gap the event
// log tells of ("No poll ran for N s.", N the seconds from the row before to
// the row after).
TEST(EndToEnd, PollsOnTheClockOneRowASecondAndEveryMissedSecondSaid) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        TempFolder folder;
        const std::string name = CurrentHourFileName();
        TarnixProcess tarnix("/I=1", folder.Path());
        tarnix.WaitForStartUp();
        {
            // Twice as many busy threads as there are processors, for two minutes.
            std::atomic<bool> stop = false;
            std::vector<std::thread> busy;
            for (unsigned k = 0; k < 2 * std::max(2u, std::thread::hardware_concurrency()); ++k) {
                busy.emplace_back([&stop] {
                    volatile unsigned long long spin = 0;
                    while (!stop) {
                        ++spin;
                    }
                });
            }
            Sleep(120000);
            stop = true;
            for (std::thread& thread : busy) {
                thread.join();
            }
        }
        Sleep(3000);
        const std::vector<std::string> log = EventLogLines(tarnix);
        EXPECT_EQ(tarnix.Close(), 0u);
        if (CurrentHourFileName() != name) {
            continue;  // seconds of two hours, possibly of two days
        }
        const std::vector<std::string> rows = CsvRows(folder);
        ASSERT_GE(rows.size(), 100u);
        std::vector<int> gaps;  // seconds between rows that are more than one apart
        for (std::size_t k = 1; k < rows.size(); ++k) {
            const int apart = SecondOfDay(rows[k]) - SecondOfDay(rows[k - 1]);
            ASSERT_GE(apart, 1) << rows[k - 1].substr(0, 8) << " then " << rows[k].substr(0, 8);
            if (apart > 1) {
                gaps.push_back(apart);
            }
        }
        std::vector<int> said;
        const std::string start = "No poll ran for ";
        for (const std::string& line : log) {
            ASSERT_EQ(line.rfind(start, 0), 0u) << line;
            said.push_back(std::stoi(line.substr(start.size())));
        }
        ASSERT_EQ(said.size(), gaps.size()) << ::testing::PrintToString(log);
        for (std::size_t k = 0; k < gaps.size(); ++k) {
            EXPECT_LE(std::abs(said[k] - gaps[k]), 1) << log[k];
        }
        std::printf("%zu rows in %d s, %zu gaps\n", rows.size(),
                    SecondOfDay(rows.back()) - SecondOfDay(rows.front()) + 1, gaps.size());
        return;
    }
    FAIL() << "the hour changed twice while the program ran";
}

TEST(EndToEnd, ProgramsInDifferentFoldersRunSideBySide) {
    TempFolder one;
    TempFolder other;
    TarnixProcess first("/I=1", one.Path());
    TarnixProcess second("/I=1", other.Path());
    first.WaitForStartUp();
    second.WaitForStartUp();
    EXPECT_TRUE(
        WaitFor([&] { return CsvRows(one).size() >= 2 && CsvRows(other).size() >= 2; }, 20000));
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(second.Running());
    EXPECT_EQ(first.Close(), 0u);
    EXPECT_EQ(second.Close(), 0u);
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
