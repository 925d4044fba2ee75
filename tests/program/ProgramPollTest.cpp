// The running program's start-up and polls, seen in its CSV files and windows.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

TEST(ProgramPoll, PollsAtOnceOnStartUp) {
    TempFolder folder;
    // A long interval: a row that comes soon comes from the start-up poll.
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return !CsvRows(folder).empty(); }, 15000));
    const std::vector<std::string> rows = CsvRows(folder);
    ASSERT_EQ(rows.size(), 1u);
    // hh:mm:ss and 120 fields.
    EXPECT_EQ(rows[0].size() > 8 && rows[0][2] == ':' && rows[0][5] == ':', true) << rows[0];
    EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), ','), 120) << rows[0];
    // The same poll published the table.
    const std::string table = RequestLive();
    EXPECT_EQ(table.substr(0, 7),
              "Ch\t\xB0"
              "F\r\n")
        << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 121) << table;

    // The status line names the file, at the right edge of the bottom panel.
    // The hour's file, beside the mark that Tarnix runs in the folder.
    std::vector<std::string> files = folder.Files();
    std::erase(files, "Tarnix running.txt");
    ASSERT_EQ(files.size(), 1u);
    HWND main = tarnix.MainWindow();
    const std::string status = Text(tarnix.Control(LogLabel));
    EXPECT_EQ(status.substr(0, 13), "Logging to:\r\n") << status;
    EXPECT_EQ(status.substr(status.size() - files[0].size() - 1), "\\" + files[0]) << status;
    const RECT panel = RectIn(tarnix.Control(HoverPanel), main);
    const RECT log = RectIn(tarnix.Control(LogLabel), main);
    const RECT hover = RectIn(tarnix.Control(HoverLabel), main);
    EXPECT_EQ(log.right, panel.right - 1);
    EXPECT_GT(log.right - log.left, 100);  // as wide as the folder's path
    EXPECT_EQ(hover.left, panel.left + 1);
    EXPECT_EQ(hover.right, log.left);
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(ProgramPoll, RecordsAndPublishesTheSameReadingsOfTheBoard) {
    TempFolder folder;
    // The cold junction open (72 °F), thermocouple channel 8 (A/D channel 16)
    // at 0 mV, channel 9 open.
    ScriptedBoard board(folder, "word 8 65535\nword 16 32768\nword 17 65535\n");
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return !CsvRows(folder).empty(); }, 15000));
    const std::vector<std::string> row = RowValues(CsvRows(folder).at(0));
    const std::vector<std::string> table = TableValues(RequestLive());
    ASSERT_EQ(row.size(), 120u);
    EXPECT_EQ(table, row);
    EXPECT_EQ(row[8], "72.000");
    EXPECT_EQ(row[9], "");
    // The demo board's other channels read plant temperatures.
    EXPECT_NE(row[0], "");
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(ProgramPoll, PublishesEmptyReadingsWithoutABoard) {
    TempFolder folder;
    ScriptedBoard board(folder, "board none\n");
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return !CsvRows(folder).empty(); }, 15000));
    EXPECT_EQ(RowValues(CsvRows(folder).at(0)), std::vector<std::string>(120, ""));
    EXPECT_EQ(TableValues(RequestLive()), std::vector<std::string>(120, ""));
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(ProgramPoll, CountsDdeLinksAndCopiesALink) {
    TempFolder folder;
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    HWND label = tarnix.Control(DDELabel);
    EXPECT_EQ(Text(label), "");
    {
        DdeConversation first;
        DdeConversation second;
        ASSERT_TRUE(first.Connected() && second.Connected());
        EXPECT_TRUE(WaitFor([&] { return Text(label) == "DDE Links: 2"; }, 5000)) << Text(label);
    }
    EXPECT_TRUE(WaitFor([&] { return Text(label).empty(); }, 5000)) << Text(label);

    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    PostMessageA(tarnix.Control(CopyDDEButton), BM_CLICK, 0, 0);
    // The item's first line: the table's header.
    EXPECT_TRUE(WaitFor(
        [&] {
            return ClipboardText() ==
                   "Ch\t\xB0"
                   "F";
        },
        5000))
        << ClipboardText();
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatA("Link")));
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(ProgramPoll, ShowsTheHoveredChannelBelowTheChart) {
    TempFolder folder;
    // Channel 41 (A/D channel 49) open: no reading, where the demo board has one.
    ScriptedBoard board(folder, "word 49 65535\n");
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    HWND paint = tarnix.Control(MainPaint);
    ASSERT_NE(paint, nullptr);
    RECT client;
    GetClientRect(paint, &client);
    // Column 1 of row 1 in a paint area 40 columns wide and 3 rows high.
    POINT point = {client.right / 40 + 2, client.bottom / 3 + 12};
    ClientToScreen(paint, &point);
    SetCursorPos(point.x, point.y);
    ScreenToClient(paint, &point);
    SendMessageA(paint, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
    HWND hover = tarnix.Control(HoverLabel);
    EXPECT_TRUE(WaitFor([&] { return Text(hover) == "#41"; }, 5000)) << Text(hover);
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(ProgramPoll, KeepsPollingWhenLaunchedMinimised) {
    TempFolder folder;
    TarnixProcess tarnix("/I=1", folder.Path(), SW_SHOWMINNOACTIVE);
    tarnix.WaitForStartUp();
    EXPECT_TRUE(IsIconic(tarnix.MainWindow()));
    EXPECT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3; }, 20000))
        << CsvRows(folder).size() << " rows";
    EXPECT_EQ(tarnix.Close(), 0u);
}

}  // namespace
}  // namespace tarnix::test
