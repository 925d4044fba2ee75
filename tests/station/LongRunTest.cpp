// The poll cycle run for a long time by a simulated clock: the real board
// control over a board that fails now and then, the real hourly CSV log in a
// fresh folder and the real DDE server. Every poll's row must end up in the
// file its time names, in order, and the event log must say exactly what went
// wrong; the process's memory and handles must not grow from the end of the
// first simulated day (or sixth of a short run) to the end.
//
//   poll_longrun_test.exe [--polls=N | --days=N] [--seed=N]
//
// The default is an hour of polls (360); scripts/longrun runs a week.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardControl.h"
#include "measurement/FormatReading.h"
#include "measurement/Sensors.h"
#include "publish/DdeServer.h"
#include "recording/CsvText.h"
#include "recording/HourLog.h"
#include "recording/Win32LogFile.h"
#include "station/FaultyZelkor.h"
#include "station/LongRunPlan.h"
#include "station/Station.h"
#include "support/ProcessFigures.h"
#include "support/ReportedLines.h"
#include "support/TempFolder.h"
#include "windows/EventLog.h"

namespace tarnix::testing {
namespace {

struct LongRunOptions {
    std::int64_t polls = 360;
    std::uint64_t seed = 20250127;
};

LongRunOptions options;

// Growth allowed from the first sample to the last: the heap settles in steps
// of whole pages and the system may cache a handle or two.
constexpr std::uint64_t PrivateBytesTolerance = 1024 * 1024;
constexpr unsigned long HandleTolerance = 2;
constexpr unsigned long GuiObjectTolerance = 2;

// Stops reporting after this many faults, so a broken run stays readable.
constexpr int ReportedFaults = 20;

std::string TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string FileNameFor(const LocalTime& t) {
    return "Tarnix TC " + std::to_string(t.year) + "." + TwoDigits(t.month) + "." +
           TwoDigits(t.day) + " " + TwoDigits(t.hour) + ".csv";
}

std::string ClockText(const LocalTime& t) {
    return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

// The 120 value texts a poll must show: this poll's words converted, or empty
// for a poll whose read failed or that had no board.
std::vector<std::string> ExpectedValues(const PollPlan& plan) {
    std::vector<std::string> values(ChannelCount);
    if (plan.ReadsWork()) {
        const Readings readings = ConvertScan(plan.words);
        for (int c = 0; c < ChannelCount; ++c) {
            values[static_cast<std::size_t>(c)] =
                FormatReading(readings[static_cast<std::size_t>(c)], '.');
        }
    }
    return values;
}

std::string ExpectedRow(const PollPlan& plan, const std::vector<std::string>& values) {
    std::string row = ClockText(plan.time);
    for (const std::string& value : values) {
        row += ',';
        row += value.find(',') == std::string::npos ? value : '"' + value + '"';
    }
    return row + "\r\n";
}

// The board control read at once on the test's thread, where the program has
// its board's thread read it.
class BoardReadAtOnce : public PollBoard {
public:
    explicit BoardReadAtOnce(BoardControl& board) : board_(board) {}

    void Open(std::chrono::milliseconds now) override { board_.Open(now); }
    bool Opened() const override { return true; }
    void Request(std::uint64_t poll, std::chrono::milliseconds now) override {
        answer_ = Answer{poll, {}};
        answer_->answer.answered = true;
        answer_->answer.scan = board_.PollScan(now);
    }
    std::optional<Answer> TakeAnswer() override { return std::exchange(answer_, std::nullopt); }
    std::vector<std::string> TakeLines() override { return {}; }

private:
    BoardControl& board_;
    std::optional<Answer> answer_;
};

// The plan's wall clock; the steady clock runs on by the interval, and each
// poll comes 100 ms into its second.
class PlanClock : public StationClock {
public:
    void Set(const LocalTime& time, std::chrono::milliseconds steady) {
        time_ = time;
        steady_ = steady;
    }

    ClockReading Read() const override {
        return ClockReading{steady_, PollTime{time_, 0}, std::chrono::milliseconds{100}};
    }
    std::chrono::milliseconds Steady() const override { return steady_; }
    void WakeAfter(std::chrono::milliseconds) override {}

private:
    LocalTime time_;
    std::chrono::milliseconds steady_{0};
};

class Faults {
public:
    void Add(const std::string& what) {
        if (++count_ <= ReportedFaults) {
            ADD_FAILURE() << what;
        }
    }
    int Count() const { return count_; }

private:
    int count_ = 0;
};

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "\n    " + line;
    }
    return text.empty() ? " (none)" : text;
}

// One CSV file as the check reads it: its bytes until every expected row has
// been found in them, then only how long it was.
struct FileCursor {
    std::string bytes;
    std::size_t position = 0;
    std::size_t size = 0;
};

// Draws the plans again and finds each poll's row in the file its time names,
// right after the previous row that went there.
void CheckFiles(Faults& faults, std::int64_t& rowsFound) {
    std::map<std::string, FileCursor> files;
    LongRunPlan plans(options.seed, options.polls);
    for (std::int64_t i = 0; i < options.polls; ++i) {
        const PollPlan plan = plans.Next();
        const std::string name = FileNameFor(plan.time);
        auto [entry, isNew] = files.try_emplace(name);
        FileCursor& file = entry->second;
        if (isNew) {
            file.bytes = ReadFileBytes(name);
            file.size = file.bytes.size();
            const std::string header = CsvHeader();
            if (file.bytes.compare(0, header.size(), header) != 0) {
                faults.Add(name + " does not start with the header");
            } else {
                file.position = header.size();
            }
        }
        const std::string row = ExpectedRow(plan, ExpectedValues(plan));
        if (file.position < file.bytes.size() &&
            file.bytes.compare(file.position, row.size(), row) == 0) {
            file.position += row.size();
            ++rowsFound;
        } else {
            const std::size_t end = file.bytes.find('\n', file.position);
            faults.Add(
                "poll " + std::to_string(i) + " at " + ClockText(plan.time) + ": " + name +
                " holds at byte " + std::to_string(file.position) + "\n    " +
                file.bytes.substr(file.position,
                                  std::min<std::size_t>(end, 80 + file.position) - file.position) +
                "\n  instead of\n    " + row.substr(0, 80));
        }
        if (file.position == file.bytes.size()) {
            // Read to its end: a later row for it would be missing, and the
            // bytes need not stay in memory.
            file.bytes = std::string();
        }
    }
    for (const auto& [name, file] : files) {
        if (file.position != file.size) {
            faults.Add(name + " holds " + std::to_string(file.size - file.position) +
                       " bytes after its last expected row");
        }
    }
    WIN32_FIND_DATAA entry;
    const HANDLE find = FindFirstFileA("*", &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name != "." && name != ".." && files.find(name) == files.end()) {
                faults.Add("unexpected file " + name);
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    std::printf("long run: %zu CSV files\n", files.size());
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

TEST(LongRun, EveryPollIsRecordedAndNothingGrows) {
    TempFolder folder;
    testing::ReportedLines log;
    FaultyZelkor zelkor;
    BoardControl board(zelkor, log);
    Win32LogFolder logFolder;
    HourLog hourLog(logFolder, log);
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    // The program's outputs, minus the chart.
    PollOutputs outputs(log);
    std::int64_t rollOvers = 0;
    outputs.Add("hourly file", [&](const PollRecord& poll) {
        const std::string before = hourLog.CurrentFileName();
        hourLog.RollOver(poll.time);
        if (hourLog.CurrentFileName() != before) {
            ++rollOvers;
        }
        hourLog.AppendRow(poll);
    });
    outputs.Add("DDE server", [&](const PollRecord& poll) { server.Publish(poll); });
    PlanClock clock;
    BoardReadAtOnce boardThread(board);
    const Observed<char> decimalSymbol('.');
    const Sensors sensors;
    Station station(log, clock, boardThread, outputs, decimalSymbol, sensors);
    station.SetPollInterval(static_cast<std::uint32_t>(PollSeconds * 1000));
    Faults faults;

    const std::int64_t firstSample = std::min(PollsPerDay, options.polls / 6);
    ProcessFigures first;
    ProcessFigures last;
    std::int64_t polls = 0;
    std::int64_t failedReads = 0;
    std::int64_t boardsFound = 0;
    std::int64_t logLines = 0;
    std::int64_t failingPolls = 0;

    std::printf("long run: %lld polls of %lld s from 2025-01-27 23:30:00, seed %llu\n",
                static_cast<long long>(options.polls), static_cast<long long>(PollSeconds),
                static_cast<unsigned long long>(options.seed));
    const auto started = std::chrono::steady_clock::now();

    LongRunPlan plans(options.seed, options.polls);
    for (std::int64_t i = 0; i < options.polls; ++i) {
        const PollPlan plan = plans.Next();
        // The steady clock runs on by the interval, whatever the wall clock does.
        const std::chrono::milliseconds steady(i * PollSeconds * 1000);
        clock.Set(plan.time, steady);
        zelkor.BeginPoll(plan);
        log.Clear();
        if (i == 0) {
            // Start-up, as the program does it: the hour's file, then the
            // board's opening and the first poll.
            hourLog.Open(plan.time);
            station.Start();
        } else {
            station.Poll();
        }
        station.BoardAnswered();
        PumpMessages();
        ++polls;

        const std::vector<std::string> expectedLines = ExpectedLogLines(plan, failingPolls);
        if (log.Lines() != expectedLines) {
            faults.Add("poll " + std::to_string(i) + " at " + ClockText(plan.time) + ": event log" +
                       Join(log.Lines()) + "\n  expected" + Join(expectedLines));
        }
        logLines += static_cast<std::int64_t>(log.Lines().size());
        if (!plan.ReadsWork()) {
            ++failedReads;
        }
        if (plan.boardFound) {
            ++boardsFound;
        }
        if (plan.boardGone && zelkor.Calls() != 0) {
            faults.Add("poll " + std::to_string(i) + ": the lost board was called");
        }
        if (plan.ReadsWork() && (zelkor.Setups() != 4 || zelkor.Scans() != 4)) {
            faults.Add("poll " + std::to_string(i) + ": " + std::to_string(zelkor.Setups()) +
                       " blocks and " + std::to_string(zelkor.Scans()) + " scans");
        }
        // The DDE item holds this poll's values, line by line.
        const std::vector<std::string> values = ExpectedValues(plan);
        const std::vector<std::string>& item = server.Item().Lines();
        bool tableMatches = item.size() == ChannelCount + 1;
        for (int c = 0; tableMatches && c < ChannelCount; ++c) {
            tableMatches = item[static_cast<std::size_t>(c) + 1] ==
                           std::to_string(c) + "\t" + values[static_cast<std::size_t>(c)];
        }
        if (!tableMatches) {
            faults.Add("poll " + std::to_string(i) + ": the DDE item does not hold its values");
        }

        if (polls == firstSample || polls == options.polls ||
            (polls % PollsPerDay == 0 && options.polls > PollsPerDay)) {
            const ProcessFigures now = CurrentProcessFigures();
            std::printf("long run: after %lld polls (%s %s): %s\n", static_cast<long long>(polls),
                        FileNameFor(plan.time).substr(10, 10).c_str(), ClockText(plan.time).c_str(),
                        FiguresText(now).c_str());
            if (polls == firstSample) {
                first = now;
            }
            last = now;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "long run: %lld polls in %.3f s (%.0f polls/s), %lld roll-overs, %zu clock "
        "changes, %llu faults injected, %lld rows of failed reads, %lld boards found again, "
        "%lld event-log lines\n",
        static_cast<long long>(polls), seconds, polls / seconds, static_cast<long long>(rollOvers),
        ClockChanges.size(), static_cast<unsigned long long>(zelkor.FaultsInjected()),
        static_cast<long long>(failedReads), static_cast<long long>(boardsFound),
        static_cast<long long>(logLines));
    std::printf(
        "long run: growth after poll %lld: private %+lld KiB, working set %+lld KiB, "
        "handles %+ld, GDI objects %+ld, USER objects %+ld\n",
        static_cast<long long>(firstSample),
        (static_cast<long long>(last.privateBytes) - static_cast<long long>(first.privateBytes)) /
            1024,
        (static_cast<long long>(last.workingSet) - static_cast<long long>(first.workingSet)) / 1024,
        static_cast<long>(last.handles) - static_cast<long>(first.handles),
        static_cast<long>(last.gdiObjects) - static_cast<long>(first.gdiObjects),
        static_cast<long>(last.userObjects) - static_cast<long>(first.userObjects));

    EXPECT_EQ(zelkor.RefusedCalls(), 0u) << "calls a real board would have refused";
    EXPECT_LE(last.privateBytes, first.privateBytes + PrivateBytesTolerance);
    EXPECT_LE(last.handles, first.handles + HandleTolerance);
    EXPECT_LE(last.gdiObjects, first.gdiObjects + GuiObjectTolerance);
    EXPECT_LE(last.userObjects, first.userObjects + GuiObjectTolerance);

    // The last file is still open, as in the running program; its rows are
    // all written (every row is one write through to the file).
    std::int64_t rowsFound = 0;
    CheckFiles(faults, rowsFound);
    std::printf("long run: %lld of %lld rows found where their times put them\n",
                static_cast<long long>(rowsFound), static_cast<long long>(polls));
    EXPECT_EQ(faults.Count(), 0) << "faults found (the first " << ReportedFaults
                                 << " are reported above)";
}

}  // namespace
}  // namespace tarnix::testing

namespace {

bool ReadNumber(const char* text, const char* option, std::uint64_t& value) {
    const std::size_t length = std::strlen(option);
    if (std::strncmp(text, option, length) != 0) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoull(text + length, &end, 10);
    return end != text + length && *end == '\0' && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    using tarnix::testing::options;
    for (int i = 1; i < argc; ++i) {
        std::uint64_t value = 0;
        if (ReadNumber(argv[i], "--polls=", value)) {
            options.polls = static_cast<std::int64_t>(value);
        } else if (ReadNumber(argv[i], "--days=", value)) {
            options.polls = static_cast<std::int64_t>(value) * tarnix::testing::PollsPerDay;
        } else if (ReadNumber(argv[i], "--seed=", value)) {
            options.seed = value;
        } else {
            std::fprintf(stderr, "usage: %s [--polls=N | --days=N] [--seed=N]\n", argv[0]);
            return 2;
        }
    }
    if (options.polls < tarnix::testing::LostBeforeEnd + 6) {
        std::fprintf(stderr, "a long run needs at least %lld polls\n",
                     static_cast<long long>(tarnix::testing::LostBeforeEnd + 6));
        return 2;
    }
    return RUN_ALL_TESTS();
}
