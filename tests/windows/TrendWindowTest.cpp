// The trend window with a known history: what its buttons do, the CSV file it
// saves, the bitmap it copies and the pointer's column.
#include "windows/TrendWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/PollRecords.h"
#include "support/ReportedLines.h"
#include "support/TempFolder.h"

namespace tarnix {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;

const LocalSeconds At0915 = ToLocalSeconds(LocalTime{2024, 3, 7, 9, 15, 0});

// Every channel but 17 and 18 stays without a reading.
Readings PollReadings(double t17, double t18) {
    Readings readings = NoReadings();
    readings[17] = t17;
    readings[18] = t18;
    return readings;
}

// One window serves the suite: without a window manager, Wine waits two seconds
// for every shown top-level window it destroys.
class TrendWindowTest : public ::testing::Test {
protected:
    // Builds the shared objects in the order they depend on each other: the window comes last
    // because it is given the other three.
    static void SetUpTestSuite() {
        history = new History;
        // The first before a 10-minute span.
        history->Add(At0915 - 11 * 60, MilliReadingsOf(PollReadings(1.0, 2.0)));
        history->Add(At0915, MilliReadingsOf(PollReadings(1296.731, 71.327)));
        history->Add(At0915 + 10, MilliReadingsOf(PollReadings(1296.7315, NoReading)));
        history->Add(At0915 + 20, MilliReadingsOf(PollReadings(-12.5, 0.0004)));
        reported = new testing::ReportedLines;
        decimalSymbol = new Observed<char>('.');
        window = new TrendWindow(history, *decimalSymbol, *reported);
    }
    static void TearDownTestSuite() {
        // The window goes first, while everything it was built from still exists.
        delete window;
        delete decimalSymbol;
        delete reported;
        delete history;
    }

    // Runs before each test and undoes what the previous one left in the shared window: reported
    // lines, channels, decimal symbol and span.
    TrendWindowTest() {
        reported->Clear();
        // Leaves 17 alone on show, whatever was shown before, so that toggling 18 adds it and
        // cannot remove it.
        window->Session().ShowOnly(17);
        window->Toggle(18);
        decimalSymbol->Set('.');
        window->Session().PickLiveSpan(10 * 60);
        // Ends the 10-minute span at the last record, 09:15:20, so it starts at 09:05:20 and the
        // record of 09:04:00 falls outside.
        window->Session().Follow(At0915 + 20);
    }

    HWND Button(int id) const { return GetDlgItem(window->Handle(), id); }

    static History* history;
    static testing::ReportedLines* reported;
    static Observed<char>* decimalSymbol;
    static TrendWindow* window;
};

History* TrendWindowTest::history = nullptr;
testing::ReportedLines* TrendWindowTest::reported = nullptr;
Observed<char>* TrendWindowTest::decimalSymbol = nullptr;
TrendWindow* TrendWindowTest::window = nullptr;

TEST_F(TrendWindowTest, SavesTheShownSpanAndChannelsWithTheTextsOfTheHourlyFiles) {
    TempFolder folder;
    ASSERT_TRUE(window->SaveCsv(folder.Path() + "\\point.csv"));
    // Values are rounded to three decimals, so 1296.7315 becomes 1296.732 and 0.0004 becomes
    // 0.000. A missing reading leaves its field empty, which keeps it apart from a zero.
    EXPECT_EQ(ReadFileBytes(folder.Path() + "\\point.csv"),
              "\"Time\",\"T17\",\"T18\"\r\n"
              "2024-03-07 09:15:00,1296.731,71.327\r\n"
              "2024-03-07 09:15:10,1296.732,\r\n"
              "2024-03-07 09:15:20,-12.500,0.000\r\n");

    // With a comma as the decimal symbol the values are quoted, because the comma also separates
    // the fields.
    decimalSymbol->Set(',');
    window->Toggle(17);
    // 17 is now off and 5 is on. The columns follow the order in which channels were switched on,
    // so T18 comes before T5, whose fields are empty for want of readings.
    window->Toggle(5);
    ASSERT_TRUE(window->SaveCsv(folder.Path() + "\\comma.csv"));
    EXPECT_EQ(ReadFileBytes(folder.Path() + "\\comma.csv"),
              "\"Time\",\"T18\",\"T5\"\r\n"
              "2024-03-07 09:15:00,\"71,327\",\r\n"
              "2024-03-07 09:15:10,,\r\n"
              "2024-03-07 09:15:20,\"0,000\",\r\n");
    EXPECT_TRUE(reported->Lines().empty());
}

TEST_F(TrendWindowTest, AFailedSaveIsReportedAndLeavesNoFile) {
    TempFolder folder;
    // The folder "missing" is never created, so the system refuses the path with error 3, path not
    // found.
    const std::string path = folder.Path() + "\\missing\\trend.csv";
    EXPECT_FALSE(window->SaveCsv(path));
    ASSERT_EQ(reported->Lines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares the prefix
    // and leaves the system's own wording after it open.
    EXPECT_EQ(reported->Lines()[0].rfind("Cannot save the trend to \"" + path + "\", error 3: ", 0),
              0u)
        << reported->Lines()[0];
}

TEST_F(TrendWindowTest, SpanButtonsPickTheSpanAndShowWhichIsPicked) {
    for (int i = 3; i >= 0; --i) {
        SendMessageA(Button(TrendWindow::SpanButtonId + i), BM_CLICK, 0, 0);
        EXPECT_EQ(window->Session().View().span, TrendSpans[i]) << i;
        // Looks at all four buttons after each click, since picking one must also release the one
        // picked before.
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(SendMessageA(Button(TrendWindow::SpanButtonId + j), BM_GETCHECK, 0, 0),
                      i == j ? BST_CHECKED : BST_UNCHECKED)
                << i << " " << j;
        }
    }
    char caption[32] = {};
    GetWindowTextA(Button(TrendWindow::SaveButtonId), caption, sizeof caption);
    EXPECT_STREQ(caption, "Save CSV\x85");
}

TEST_F(TrendWindowTest, ClosingHidesTheWindowAndOpeningShowsItAgain) {
    window->Open(true);
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    SendMessageA(window->Handle(), WM_CLOSE, 0, 0);
    // Stops here if closing destroyed the window, as the tests that follow share it.
    ASSERT_TRUE(IsWindow(window->Handle()));
    EXPECT_FALSE(IsWindowVisible(window->Handle()));
    window->Open(true);
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
}

TEST_F(TrendWindowTest, CopiesTheDrawnTrendToTheClipboardAsABitmap) {
    window->Open(true);
    // Read after opening, since the bitmap has a size only once the trend has been drawn.
    const Bitmap& drawn = window->Painter().TrendBitmap();
    ASSERT_GT(drawn.Width(), 0);
    window->CopyBitmap();
    EXPECT_TRUE(reported->Lines().empty());
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HBITMAP copy = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    // The clipboard owns the bitmap, so its size is read while the clipboard is open. The result
    // is asserted only after closing, because a failed assertion returns at once and would leave
    // the clipboard locked.
    const bool described = copy != nullptr && GetObjectA(copy, sizeof info, &info) != 0;
    CloseClipboard();
    ASSERT_TRUE(described);
    EXPECT_EQ(info.bmWidth, drawn.Width());
    EXPECT_EQ(info.bmHeight, drawn.Height());
}

TEST_F(TrendWindowTest, FollowsThePointerOverThePlotOnly) {
    window->Open(true);
    const RECT plot = window->Painter().PlotArea();
    RECT client{};
    GetClientRect(window->Handle(), &client);
    // The drawing fills the window below its strip of buttons.
    const int top = client.bottom - window->Painter().TrendBitmap().Height();
    SendMessageA(window->Handle(), WM_MOUSEMOVE, 0,
                 MAKELPARAM(plot.left + 10, top + (plot.top + plot.bottom) / 2));
    // Columns count from the plot's left edge, so 10 pixels to the right of it is column 10.
    EXPECT_EQ(window->Session().View().hoverColumn, 10);
    // The same x, but 5 pixels from the top lies in the button strip, and leaving the plot must
    // clear the column.
    SendMessageA(window->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(plot.left + 10, 5));
    EXPECT_EQ(window->Session().View().hoverColumn, -1);
}

}  // namespace
}  // namespace tarnix
