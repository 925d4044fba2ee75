// The whole program from outside when the board is missing, refuses its
// configuration or stops answering: the event log, the log button's caption,
// the rows and the board's calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "e2e/KnownWords.h"
#include "e2e/SystemText.h"
#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

std::string EmptyTable() {
    std::string table =
        "Ch\t\xB0"
        "F\r\n";
    for (int channel = 0; channel < 120; ++channel) {
        table += std::to_string(channel) + "\t\r\n";
    }
    return table;
}

TEST(EndToEnd, RunsWithoutABoardQuietly) {
    TempFolder folder;
    ScriptedBoard board(folder, "board none\n");
    BoardTrace trace(folder);
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 2; }, 20000));
    EXPECT_EQ(RequestLive(), EmptyTable());
    EXPECT_EQ(Text(tarnix.Control(LogButton)), "Event Log");
    EXPECT_EQ(tarnix.Close(), 0u);

    // The time and 120 commas, under the header.
    const std::vector<std::string> files = folder.Files();
    for (const std::string& row : CsvRows(folder)) {
        EXPECT_EQ(row.size(), 8u + 120u) << row;
        EXPECT_EQ(row.find_first_not_of(','), 0u) << row;
        EXPECT_EQ(row.find_first_of(',', 0), 8u) << row;
        EXPECT_EQ(row.find_first_not_of(',', 8), std::string::npos) << row;
    }
    // Every index released, nothing configured or scanned.
    std::vector<std::string> expected = {"PickBoard -2 -> -1"};
    for (int index = 0; index < 32; ++index) {
        expected.push_back("ReleaseBoard " + std::to_string(index));
    }
    EXPECT_EQ(trace.Lines(), expected);
}

constexpr const char* Hotplug = "please hotplug the device; Tarnix keeps looking for it";

std::string ConfiguringLine(const char* code) {
    return std::string("Error ") + code + " configuring A/D; " + Hotplug + ".";
}

std::string ReadingLine(const char* code) {
    return std::string("Error ") + code + " reading A/D; reinitializing...";
}

const std::string Reinitialized = "Reinitialized.";

std::string ReadErrorsEnded(const std::string& polls) {
    return "A/D read errors ended after " + polls + ".";
}
const std::string FailedToReinitialize =
    "Failed to reinitialize, please hotplug the device; Tarnix keeps looking for it.";
const std::string Found = "A/D board found; reinitialized.";

// The first polls' rows: the known readings, or none, or either.
enum Row { Readings, Empty, Either };

struct FaultCase {
    const char* what;
    const char* script;  // added to the known words
    std::vector<std::string> log;
    std::vector<Row> rows;
};

// Start-up configures once and each poll four times, scanning after each, so
// the second poll's first configuration is the 6th and its first scan the 5th.
TEST(EndToEnd, ReportsBoardFaultsAndGoesOnPolling) {
    const FaultCase cases[] = {
        {"a scan fails, the board comes back",
         "fail scan 5 31\n",
         {ReadingLine("31"), Reinitialized, ReadErrorsEnded("1 poll")},
         {Readings, Empty, Readings, Readings}},
        {"a later pass's configuration fails, the board comes back",
         "fail setup 8 2147483648\n",
         {ReadingLine("2147483648"), Reinitialized, ReadErrorsEnded("1 poll")},
         {Readings, Empty, Readings, Readings}},
        {"a scan fails, the board is gone",
         "rescan none\nfail scan 5 31\n",
         {ReadingLine("31"), FailedToReinitialize},
         {Readings, Empty, Empty, Empty}},
        // Looked for again 2 s after the loss, and found: in the fourth poll,
        // or the fifth when the steady clock's 2 s end just after the fourth.
        {"a scan fails, the board comes back and refuses its configuration",
         "fail scan 5 31\nfail setup 7 4294967295\n",
         {ReadingLine("31"), ConfiguringLine("4294967295"), FailedToReinitialize, Found},
         {Readings, Empty, Empty, Either, Readings}},
        {"the board's script has a fault: the board refuses everything",
         "word 128 5\n",
         {ConfiguringLine("1610")},
         {Empty, Empty, Empty}},
        {"the configuration is refused at start-up",
         "fail setup 1 87\n",
         {ConfiguringLine("87")},
         {Empty, Empty, Empty}},
    };
    // All at once: each program takes a while to start under Wine.
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<std::unique_ptr<TarnixProcess>> programs;
    for (const FaultCase& c : cases) {
        folders.push_back(std::make_unique<TempFolder>());
        ScriptedBoard board(*folders.back(), KnownWordsScript() + c.script);
        programs.push_back(std::make_unique<TarnixProcess>("/I=1", folders.back()->Path()));
    }
    const std::vector<std::string> none(120, "");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const FaultCase& c = cases[i];
        TarnixProcess& tarnix = *programs[i];
        const TempFolder& folder = *folders[i];
        tarnix.WaitForStartUp();
        ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= c.rows.size(); }, 30000))
            << c.what;
        const std::vector<std::string> rows = CsvRows(folder);
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            if (c.rows[r] == Either) {
                continue;
            }
            EXPECT_EQ(RowValues(rows[r]), c.rows[r] == Readings ? KnownWordsReadings() : none)
                << c.what << ", row " << r;
        }
        EXPECT_EQ(Text(tarnix.Control(LogButton)), "View Log(" + std::to_string(c.log.size()) + ")")
            << c.what;
        EXPECT_EQ(EventLogLines(tarnix), c.log) << c.what;
        EXPECT_TRUE(tarnix.Running()) << c.what;
        EXPECT_EQ(tarnix.Close(), 0u) << c.what;
    }
}

TEST(EndToEnd, RunsWithoutTheBoardLibraryAndSaysSo) {
    TempFolder folder;
    // A copy of the program and its board host in a folder of their own, with
    // no Zelkor.dll beside them.
    const std::string program = folder.File("tarnix.exe");
    ASSERT_TRUE(CopyFileA(TarnixProgramPath().c_str(), program.c_str(), FALSE));
    ASSERT_TRUE(
        CopyFileA(BoardHostProgramPath().c_str(), folder.File("tarnix-board.exe").c_str(), FALSE));
    TarnixProcess tarnix("/I=1", folder.Path(), SW_SHOWNORMAL, program);
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 2; }, 20000));
    EXPECT_EQ(RowValues(CsvRows(folder).back()), std::vector<std::string>(120, ""));
    EXPECT_EQ(EventLogLines(tarnix),
              std::vector<std::string>{
                  "Cannot load Zelkor.dll (error 126: " + OneLineSystemText(ERROR_MOD_NOT_FOUND) +
                  "); running without the A/D board."});
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(EndToEnd, ReconfiguresWithTheBlockTheFailedPassLeft) {
    TempFolder folder;
    // The second poll's second scan (channels 32-63) fails.
    ScriptedBoard board(folder, KnownWordsScript() + "fail scan 6 21\n");
    BoardTrace trace(folder);
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3; }, 20000));
    EXPECT_EQ(tarnix.Close(), 0u);

    const std::vector<std::string> lines = trace.Lines();
    const auto failed = std::find(lines.begin(), lines.end(), "ReadAdcScan 0 -> 21");
    ASSERT_NE(failed, lines.end());
    std::vector<std::string> expected = {"ReleaseBoard 0", "RescanBoards", "PickBoard -2 -> 0"};
    for (int index = 1; index < 32; ++index) {
        expected.push_back("ReleaseBoard " + std::to_string(index));
    }
    expected.push_back("WriteAdcSetup 0 07020707070707070707070707070707" +
                       std::string("0014F00132") + " -> 0");
    // The next poll's four passes follow.
    expected.push_back("WriteAdcSetup 0 07020707070707070707070707070707" +
                       std::string("0014F00110") + " -> 0");
    ASSERT_GT(lines.end() - failed, static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(failed + 1,
                                       failed + 1 + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
}

// Seconds from one row's time to another's (hh:mm:ss), across midnight too.
int SecondsBetween(const std::string& earlier, const std::string& later) {
    const auto seconds = [](const std::string& row) {
        return std::stoi(row.substr(0, 2)) * 3600 + std::stoi(row.substr(3, 2)) * 60 +
               std::stoi(row.substr(6, 2));
    };
    return (seconds(later) - seconds(earlier) + 86400) % 86400;
}

// The board is unplugged by the simulated board's clock, which starts with
// the program's first call of the library at start-up. A board lost is looked
// for 2, 4, 8 and 16 s after its loss, one missing at start-up each minute.
TEST(EndToEnd, TheBoardComesBackByItselfWhenItIsLookedForAgain) {
    const struct {
        const char* what;
        const char* script;
        std::vector<std::string> log;
        int foundAfter;  // seconds after the loss
    } cases[] = {
        {"gone for 20 seconds",
         "unplugged 5 25\n",
         {ReadingLine("1167"), FailedToReinitialize, Found},
         2 + 4 + 8 + 16},
        {"plugged in 10 seconds after start-up", "unplugged 0 10\n", {Found}, 60},
    };
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<std::unique_ptr<TarnixProcess>> programs;
    for (const auto& c : cases) {
        folders.push_back(std::make_unique<TempFolder>());
        ScriptedBoard board(*folders.back(), KnownWordsScript() + c.script);
        programs.push_back(std::make_unique<TarnixProcess>("/I=1", folders.back()->Path()));
    }
    const std::vector<std::string> none(120, "");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        TarnixProcess& tarnix = *programs[i];
        const TempFolder& folder = *folders[i];
        tarnix.WaitForStartUp();
        // Two rows with readings after an empty one.
        const auto back = [&] {
            const std::vector<std::string> rows = CsvRows(folder);
            auto row = std::find_if(rows.begin(), rows.end(),
                                    [&](const std::string& r) { return RowValues(r) == none; });
            return row != rows.end() && std::count_if(row, rows.end(), [&](const std::string& r) {
                                            return RowValues(r) != none;
                                        }) >= 2;
        };
        ASSERT_TRUE(WaitFor(back, 150000));
        EXPECT_EQ(EventLogLines(tarnix), cases[i].log);
        EXPECT_TRUE(tarnix.Running());
        EXPECT_EQ(tarnix.Close(), 0u);

        // Known readings until the board went, none until it was found, and
        // known readings again from the poll that found it on.
        const std::vector<std::string> rows = CsvRows(folder);
        std::size_t lost = 0;
        while (lost < rows.size() && RowValues(rows[lost]) != none) {
            EXPECT_EQ(RowValues(rows[lost]), KnownWordsReadings()) << rows[lost];
            ++lost;
        }
        std::size_t found = lost;
        while (found < rows.size() && RowValues(rows[found]) == none) {
            ++found;
        }
        ASSERT_LT(found, rows.size());
        for (std::size_t r = found; r < rows.size(); ++r) {
            EXPECT_EQ(RowValues(rows[r]), KnownWordsReadings()) << rows[r];
        }
        // The poll of the lost row looked for the board last; the board was
        // looked for again at the first poll its waits or more after it (the
        // steady clock ticks in steps of up to 16 ms, the rows' times in seconds).
        const int after = cases[i].foundAfter;
        EXPECT_GE(SecondsBetween(rows[lost], rows[found]), after - 1)
            << rows[lost].substr(0, 8) << " to " << rows[found].substr(0, 8);
        // Each look may come a poll late, when the steady clock's wait ends
        // just after a poll.
        EXPECT_LE(SecondsBetween(rows[lost], rows[found - 1]), after + 4)
            << rows[lost].substr(0, 8) << " to " << rows[found - 1].substr(0, 8);
    }
}

// A loose cable: the board out for 2 s of every 5 s for two and a half minutes.
TEST(EndToEnd, ABoardThatComesAndGoesKeepsMostReadingsAndAFewLines) {
    TempFolder folder;
    std::string script = KnownWordsScript();
    for (int second = 5; second <= 150; second += 5) {
        script += "unplugged " + std::to_string(second) + " " + std::to_string(second + 2) + "\n";
    }
    ScriptedBoard board(folder, script);
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 155; }, 200000));
    const std::vector<std::string> rows = CsvRows(folder);
    int withReadings = 0;
    for (std::size_t r = 0; r < 150; ++r) {
        withReadings += RowValues(rows[r]) == KnownWordsReadings() ? 1 : 0;
    }
    // The board was there for 90 of the 150 polls.
    EXPECT_GE(withReadings, 60);
    const std::vector<std::string> lines = EventLogLines(tarnix);
    EXPECT_LE(lines.size(), 5u) << ::testing::PrintToString(lines);
    EXPECT_EQ(tarnix.Close(), 0u);
}

}  // namespace
}  // namespace tarnix::test
