// The whole program from outside with a board whose every channel reads a
// known word: the CSV file, the DDE item, the board's calls, the hover line
// and the decimal symbol of the user's regional settings.
#include <windows.h>

#include <gtest/gtest.h>

#include "e2e/KnownWords.h"
#include "e2e/RegionalSettings.h"
#include "support/DdeClientProcess.h"
#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

// One of the folder's hourly files, the only one.
std::string OnlyCsvFile(const TempFolder& folder) {
    std::string found;
    for (const std::string& name : folder.Files()) {
        if (IsHourlyFile(name)) {
            EXPECT_TRUE(found.empty()) << "a second CSV file " << name;
            found = name;
        }
    }
    return found;
}

bool IsTimeOfDay(const std::string& text) {
    return text.size() == 8 && text[2] == ':' && text[5] == ':' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == ':' || isdigit(c); });
}

TEST(EndToEnd, RecordsAndPublishesTheTextsOfKnownWords) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();

    // A hot link from another program receives every poll's table.
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "Tarnix", "PTData", "hot", "Live", "1", "advised", "2"}));
    const std::vector<DdeRecord> records = client.Finish();
    const std::string expectedTable = KnownWordsTable();
    const std::string advised = expectedTable + "\r\n" + '\0';
    EXPECT_EQ(records, (std::vector<DdeRecord>{{"connect", "Tarnix:PTData", "ok", ""},
                                               {"hot", "Live", "ok", ""},
                                               {"advise", "Live", "data", advised},
                                               {"advise", "Live", "data", advised},
                                               {"advised", "2", "ok", ""}}));

    // A request gets the table itself.
    EXPECT_EQ(RequestLive(), expectedTable);

    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3; }, 20000));
    EXPECT_EQ(tarnix.Close(), 0u);

    const std::string name = OnlyCsvFile(folder);
    const std::string content = ReadWholeFile(folder.File(name));
    ASSERT_EQ(content.substr(0, CsvHeader().size()), CsvHeader());
    const std::vector<std::string> rows = CsvRows(folder);
    ASSERT_GE(rows.size(), 3u);
    for (const std::string& row : rows) {
        EXPECT_TRUE(IsTimeOfDay(row.substr(0, row.find(',')))) << row;
        EXPECT_EQ(RowValues(row), KnownWordsReadings()) << row;
    }
    // Header and rows are all there is: every line ends in CR LF.
    EXPECT_EQ(content.size(), CsvHeader().size() + rows.size() * (rows[0].size() + 2));
}

TEST(EndToEnd, ServesOnlyItsItemInPlainTextAndTakesNothingIn) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    TarnixProcess tarnix("/I=3600", folder.Path());
    tarnix.WaitForStartUp();
    DdeClientProcess client;
    // Service and topic in any case; the item exactly, in CF_TEXT (1) only.
    ASSERT_TRUE(client.Start({"connect", "TARNIX", "ptdata",  //
                              "request", "live", "1",         //
                              "request", "Live", "13",        //
                              "poke", "Live", "1,2,3",        //
                              "execute", "[Close]",           //
                              "request", "Live", "1"}));
    EXPECT_EQ(client.Finish(),
              (std::vector<DdeRecord>{{"connect", "TARNIX:ptdata", "ok", ""},
                                      {"request", "live", "refused", ""},
                                      {"request", "Live", "refused", ""},
                                      {"poke", "Live", "refused", ""},
                                      {"execute", "[Close]", "refused", ""},
                                      {"request", "Live", "data", KnownWordsTable() + '\0'}}));
    EXPECT_TRUE(tarnix.Running());
    EXPECT_EQ(tarnix.Close(), 0u);
}

// The configuration block as the board's trace shows it, bytes 18 and 20 given.
std::string Block(const char* byte18, const char* byte20) {
    return std::string("0702") + "0707070707070707070707070707" + "0014" + byte18 + "01" + byte20;
}

TEST(EndToEnd, ReadsTheBoardInFourPassesEveryPoll) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    BoardTrace trace(folder);
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3; }, 20000));
    EXPECT_EQ(tarnix.Close(), 0u);
    const std::size_t polls = CsvRows(folder).size();

    // Start-up: the first board, every other index released, the start block.
    std::vector<std::string> expected = {"PickBoard -2 -> 0"};
    for (int index = 1; index < 32; ++index) {
        expected.push_back("ReleaseBoard " + std::to_string(index));
    }
    expected.push_back("WriteAdcSetup 0 " + Block("F0", "70") + " -> 0");
    // Each poll: channels 0-31, 32-63, 64-95 and 96-127, each configured and scanned.
    for (std::size_t poll = 0; poll < polls; ++poll) {
        for (const char* byte20 : {"10", "32", "54", "76"}) {
            expected.push_back("WriteAdcSetup 0 " + Block("F0", byte20) + " -> 0");
            expected.push_back("ReadAdcScan 0 -> 0");
        }
    }
    EXPECT_EQ(trace.Lines(), expected);
}

TEST(EndToEnd, ShowsTheHoveredChannelAndClearsItWhenThePointerLeaves) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    HWND paint = tarnix.Control(MainPaint);
    ASSERT_NE(paint, nullptr);
    RECT client;
    GetClientRect(paint, &client);
    // Channel 17: column 17 of row 0, in a paint area 40 columns wide.
    const int cell = std::max<int>(5, client.right / 40);
    PointAt(paint, cell * 17 + cell / 2, 20);
    HWND hover = tarnix.Control(HoverLabel);
    const std::string expected = "#17: " + KnownWordsReadings()[17] + "\xB0" + "F";
    ASSERT_EQ(expected,
              "#17: 99.722\xB0"
              "F");
    EXPECT_TRUE(WaitFor([&] { return Text(hover) == expected; }, 5000)) << Text(hover);

    // Away from the window: the leave timer clears the line.
    SetCursorPos(0, 0);
    EXPECT_TRUE(WaitFor([&] { return Text(hover).empty(); }, 5000)) << Text(hover);
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(EndToEnd, DrawsTheReadingsOnTheScreen) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    TarnixProcess tarnix("/I=3600", folder.Path());
    tarnix.WaitForStartUp();
    HWND main = tarnix.MainWindow();
    SetForegroundWindow(main);
    HWND paint = tarnix.Control(MainPaint);
    RECT client;
    GetClientRect(paint, &client);
    // The design size: cells 20 wide, bar areas 98 high.
    ASSERT_EQ(client.right / 40, 20);
    ASSERT_EQ(client.bottom / 3 - 8, 98);
    // Channel c's cell centre in row 0, three quarters down its bar area.
    auto screenColour = [&](int channel) {
        return ScreenColour(paint, 20 * channel + 10, 4 + 98 * 3 / 4);
    };
    // Channel 7 at 2499.097 F fills its cell: the middle column of an 11 pixel
    // wide bar is (52, 52, 157). Channel 2 has no reading: black.
    EXPECT_TRUE(WaitFor([&] { return screenColour(7) == RGB(52, 52, 157); }, 5000))
        << std::hex << screenColour(7);
    EXPECT_EQ(screenColour(2), RGB(0, 0, 0));
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(EndToEnd, CopiesTheTableHeaderAndALinkToTheClipboard) {
    TempFolder folder;
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    EmptyTheClipboard();
    PostMessageA(tarnix.Control(CopyDDEButton), BM_CLICK, 0, 0);
    const UINT link = RegisterClipboardFormatA("Link");
    ASSERT_TRUE(WaitFor([&] { return IsClipboardFormatAvailable(link); }, 5000));
    EXPECT_EQ(ClipboardBytes(CF_TEXT), std::string("Ch\t\xB0"
                                                   "F\0",
                                                   6));
    EXPECT_EQ(ClipboardBytes(link), std::string("Tarnix\0PTData\0Live\0", 19));
    EXPECT_EQ(tarnix.Close(), 0u);
}

// A data line's fields after its time, each in double quotes where it holds a comma.
std::string QuotedFields(const std::vector<std::string>& values) {
    std::string fields;
    for (const std::string& value : values) {
        fields += value.find(',') == std::string::npos ? "," + value : ",\"" + value + "\"";
    }
    return fields;
}

TEST(EndToEnd, WritesTheDecimalSymbolOfTheRegionalSettings) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    UserDecimalSymbol comma(",");
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return !CsvRows(folder).empty(); }, 20000));
    EXPECT_EQ(RequestLive(), KnownWordsTable(','));
    const std::string firstRow = CsvRows(folder).at(0);
    EXPECT_EQ(firstRow.substr(8), QuotedFields(KnownWordsReadings(','))) << firstRow;
    EXPECT_EQ(firstRow.substr(8, 10), ",\"71,327\",") << firstRow;
    // A single reading is the field as a spreadsheet reads it, unquoted.
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "Tarnix", "Readings", "request", "T0", "1"}));
    EXPECT_EQ(client.Finish().back(),
              (DdeRecord{"request", "T0", "data", std::string("71,327\0", 7)}));

    // Every row of the run, not only the first.
    const std::size_t before = CsvRows(folder).size();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() > before; }, 20000));
    EXPECT_EQ(CsvRows(folder).back().substr(8), QuotedFields(KnownWordsReadings(',')));
    // A change announced while the program runs is tried in MainFormTest, inside
    // one process: Wine keeps a process's own copy of the user's locale values,
    // so another process's change of the registry does not reach it.
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(EndToEnd, EndsPromptlyWhileASpreadsheetHoldsALink) {
    TempFolder folder;
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "Tarnix", "PTData", "hot", "Live", "1", "advised", "1",
                              "signal", client.Event("linked"), "disconnected"}));
    ASSERT_TRUE(client.AwaitEvent("linked"));
    EXPECT_TRUE(WaitFor([&] { return Text(tarnix.Control(DDELabel)) == "DDE Links: 1"; }, 5000));
    EXPECT_EQ(tarnix.Close(), 0u);
    const std::vector<DdeRecord> records = client.Finish();
    ASSERT_FALSE(records.empty());
    // The client is told that the conversation ended.
    EXPECT_EQ(records.back(), (DdeRecord{"disconnected", "-", "ok", ""}));
}

TEST(EndToEnd, PollsAtANewIntervalSetInTheWindow) {
    TempFolder folder;
    TarnixProcess tarnix("/I=3600", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() == 1; }, 20000));
    HWND edit = tarnix.Control(IntervalEdit);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1"));
    PostMessageA(tarnix.Control(SetIntervalButton), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return Text(tarnix.Control(IntervalLabel)) == "Every 1sec"; }, 5000));
    // Polls now come every second instead of every hour.
    EXPECT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 4; }, 15000))
        << CsvRows(folder).size() << " rows";
    EXPECT_EQ(tarnix.Close(), 0u);
}

}  // namespace
}  // namespace tarnix::test
