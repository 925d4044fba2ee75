// The program's parts made inside the test, where the main window's fonts, the
// decimal symbol the polls are written with, the history and the trend window can
// be read directly.
#include "program/Program.h"

#include <gtest/gtest.h>

#include "measurement/FormatReading.h"
#include "support/FindControl.h"
#include "support/TempFolder.h"
#include "windows/Application.h"

namespace tarnix {
namespace {

using test::FindControl;

TEST(MainWindow, ControlsUseMsSansSerifAtHeightMinus11) {
    Program program({});
    MainWindow& form = program.Main();
    for (int id :
         {MainWindow::CopyDdeButtonId, MainWindow::DdeLinksLabelId, MainWindow::IntervalLabelId,
          MainWindow::SetIntervalButtonId, MainWindow::IntervalEditId, MainWindow::LogButtonId,
          MainWindow::HoverLabelId, MainWindow::LogStatusLabelId}) {
        HWND control = FindControl(form.Handle(), id);
        ASSERT_NE(control, nullptr) << id;
        const HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
        LOGFONTA lf = {};
        ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf)) << id;
        EXPECT_EQ(lf.lfHeight, -11) << id;
        EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif") << id;
    }
    TheApplication().SetOnIdle(nullptr);
}

// Sets the user's decimal symbol for the test and puts the old one back.
class DecimalSymbolGuard {
public:
    DecimalSymbolGuard() {
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_, sizeof saved_);
    }
    ~DecimalSymbolGuard() { SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_); }
    void Set(const char* symbol) {
        ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol));
    }

private:
    char saved_[8] = {};
};

void AnnounceChange(HWND window, const char* section) {
    SendMessageA(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(section));
}

TEST(MainWindow, ReadsTheDecimalSymbolAtStartAndWhenTheRegionalSettingsChange) {
    DecimalSymbolGuard guard;
    guard.Set(",");
    Program program({});
    MainWindow& form = program.Main();
    TheApplication().SetOnIdle(nullptr);
    EXPECT_EQ(FormatReading(71.327, program.DecimalSymbol().Get()),
              "71,327");  // read when the window was created

    guard.Set(".");
    AnnounceChange(form.Handle(), "Environment");  // another section: not read again
    EXPECT_EQ(FormatReading(71.327, program.DecimalSymbol().Get()), "71,327");
    AnnounceChange(form.Handle(), "intl");
    EXPECT_EQ(FormatReading(71.327, program.DecimalSymbol().Get()), "71.327");

    guard.Set(",");
    AnnounceChange(form.Handle(), "Intl");
    EXPECT_EQ(FormatReading(-12.5, program.DecimalSymbol().Get()), "-12,500");
    guard.Set(".");
    AnnounceChange(form.Handle(), nullptr);  // no section named: nothing to do
    EXPECT_EQ(FormatReading(-12.5, program.DecimalSymbol().Get()), "-12,500");
}

TEST(MainWindow, KeepsEveryPollInTheHistoryWithItsTime) {
    testing::TempFolder folder;  // where the polls' rows go
    Program program({});
    TheApplication().SetOnIdle(nullptr);
    Station& station = program.OwnStation();
    std::vector<LocalSeconds> polled;
    for (int k = 0; k < 2; ++k) {
        station.Poll();
        polled.push_back(ToLocalSeconds(station.LastPoll().time));
    }
    const History& history = program.ReadingsHistory();
    ASSERT_EQ(history.Size(), 2u);
    EXPECT_EQ(history.TimeAt(0), polled[0]);
    EXPECT_EQ(history.TimeAt(1), polled[1]);
    EXPECT_LE(history.TimeAt(0), history.TimeAt(1));
    EXPECT_EQ(history.ReadingAt(1, 17), NoMilliDegrees);  // no board: no readings
}

// The trend window opens from the chart and from the system menu, and stays on
// screen while the main window is minimised. One main window serves all cases:
// without a window manager, Wine waits two seconds for every shown top-level
// window it destroys.
TEST(MainWindow, OpensTheTrendFromABarOrTheSystemMenu) {
    Program program({});
    MainWindow& form = program.Main();
    TheApplication().SetOnIdle(nullptr);
    ShowWindow(form.Handle(), SW_SHOWNORMAL);

    HMENU systemMenu = GetSystemMenu(form.Handle(), FALSE);
    const int last = GetMenuItemCount(systemMenu) - 1;
    char item[32] = {};
    GetMenuStringA(systemMenu, last, item, sizeof item, MF_BYPOSITION);
    EXPECT_STREQ(item, "Trend\x85");
    EXPECT_EQ(GetMenuItemID(systemMenu, last), MainWindow::TrendMenuCommand);

    EXPECT_EQ(program.Trend(), nullptr);
    SendMessageA(form.Handle(), WM_SYSCOMMAND, MainWindow::TrendMenuCommand, 0);
    ASSERT_NE(program.Trend(), nullptr);
    EXPECT_TRUE(IsWindowVisible(program.Trend()->Handle()));
    EXPECT_EQ(program.Trend()->Session().View().channels, std::vector<int>{0});

    HWND chart = FindControl(form.Handle(), MainWindow::ChartId);
    RECT client{};
    GetClientRect(chart, &client);
    const int cell = client.right / 40;
    const auto click = [&](int column, WPARAM keys) {
        SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON | keys,
                     MAKELPARAM(cell * column + cell / 2, 20));
    };
    click(17, 0);
    EXPECT_EQ(program.Trend()->Session().View().channels, std::vector<int>{17});
    click(18, MK_CONTROL);
    click(3, MK_CONTROL);
    EXPECT_EQ(program.Trend()->Session().View().channels, (std::vector<int>{17, 18, 3}));
    click(17, MK_CONTROL);
    EXPECT_EQ(program.Trend()->Session().View().channels, (std::vector<int>{18, 3}));

    // While the trend is up, more clicks leave the main window active; a closed
    // trend comes back in front.
    SetActiveWindow(form.Handle());
    click(5, MK_CONTROL);
    EXPECT_EQ(program.Trend()->Session().View().channels, (std::vector<int>{18, 3, 5}));
    EXPECT_EQ(GetActiveWindow(), form.Handle());
    SendMessageA(program.Trend()->Handle(), WM_CLOSE, 0, 0);
    click(6, 0);
    EXPECT_TRUE(IsWindowVisible(program.Trend()->Handle()));
    EXPECT_EQ(GetActiveWindow(), program.Trend()->Handle());

    ShowWindow(form.Handle(), SW_MINIMIZE);
    EXPECT_TRUE(IsWindowVisible(program.Trend()->Handle()));
    EXPECT_FALSE(IsIconic(program.Trend()->Handle()));
}

}  // namespace
}  // namespace tarnix
