// The main window created inside the test, where its fonts and the
// decimal symbol it hands the station can be read directly.
#include "windows/MainWindow.h"

#include <gtest/gtest.h>

#include "measurement/FormatReading.h"
#include "support/FindControl.h"
#include "windows/Application.h"

namespace tarnix {
namespace {

using test::FindControl;

TEST(MainWindow, ControlsUseMsSansSerifAtHeightMinus11) {
    EventLog log;
    MainWindow form({}, log);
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
    EventLog log;
    MainWindow form({}, log);
    TheApplication().SetOnIdle(nullptr);
    EXPECT_EQ(FormatReading(71.327, form.OwnStation().DecimalSeparator()),
              "71,327");  // read when the window was created

    guard.Set(".");
    AnnounceChange(form.Handle(), "Environment");  // another section: not read again
    EXPECT_EQ(FormatReading(71.327, form.OwnStation().DecimalSeparator()), "71,327");
    AnnounceChange(form.Handle(), "intl");
    EXPECT_EQ(FormatReading(71.327, form.OwnStation().DecimalSeparator()), "71.327");

    guard.Set(",");
    AnnounceChange(form.Handle(), "Intl");
    EXPECT_EQ(FormatReading(-12.5, form.OwnStation().DecimalSeparator()), "-12,500");
    guard.Set(".");
    AnnounceChange(form.Handle(), nullptr);  // no section named: nothing to do
    EXPECT_EQ(FormatReading(-12.5, form.OwnStation().DecimalSeparator()), "-12,500");
}

}  // namespace
}  // namespace tarnix
