// The event log window against the real list box, under Wine.
#include "windows/LogWindow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tarnix {
namespace {

std::string ItemText(HWND list, int index) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) {
        return "<none>";
    }
    // One byte more than the length, for the terminating zero the list box writes; the resize
    // below takes it off again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

int Count(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

// Gives LB_ERR, which is -1, when no item is selected.
int CurSel(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

void AddNumbered(EventLog& log, int from, int to) {
    for (int i = from; i <= to; ++i) {
        log.Add("line " + std::to_string(i));
    }
}

// Clicks a list item as the user would, so the list box itself reports the
// change of selection to the form.
void ClickItem(HWND list, int index) {
    // The rectangle is in the list's client coordinates, as mouse messages expect. The item must
    // be scrolled into view first, or the point falls outside the visible list; callers send
    // LB_SETTOPINDEX where needed.
    RECT item;
    ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(&item)),
              LB_ERR);
    const LPARAM at = MAKELPARAM(item.left + 5, item.top + 3);
    // Both halves of the click are sent, because the list box captures the mouse on the press and
    // completes the selection on the release.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
}

// A plain top-level window standing in for the main window.
HWND MainWindowAt(int x, int y, int width, int height) {
    const HWND hwnd = CreateWindowExA(0, "STATIC", "Tarnix", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                                      width, height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
}

// Gives the outer rectangle, frame included, in screen coordinates.
RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

TEST(LogWindow, LooksAsDesigned) {
    EventLog log;
    LogWindow form(nullptr, log);
    const HWND hwnd = form.Handle();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(hwnd));  // shown only by the log button

    char caption[64] = {};
    GetWindowTextA(hwnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Tarnix - Log");
    form.SetCaption("Tarnix - Log (again)");
    GetWindowTextA(hwnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Tarnix - Log (again)");

    const RECT outer = WindowRect(hwnd);
    EXPECT_EQ(outer.right - outer.left, 265);
    EXPECT_EQ(outer.bottom - outer.top, 412);
    // A class background may be a system colour index plus one instead of a brush handle, and that
    // is the form compared here.
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);

    // The list box fills the client area.
    const HWND list = form.LogList();
    ASSERT_EQ(GetParent(list), hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    RECT listRect = WindowRect(list);
    // Turns the list's screen rectangle into the form's client coordinates; a RECT is passed as
    // two points, its top left and bottom right corners.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&listRect), 2);
    EXPECT_EQ(listRect.left, 0);
    EXPECT_EQ(listRect.top, 0);
    EXPECT_EQ(listRect.right, client.right);
    EXPECT_EQ(listRect.bottom, client.bottom);
    // Resizes the form to show that the list is laid out again, and not just once at creation.
    SetWindowPos(hwnd, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(hwnd, &client);
    GetClientRect(list, &listRect);
    RECT listOuter = WindowRect(list);
    // The list's outer size is compared with the form's client size, so a border of the list must
    // fit inside the client area too.
    EXPECT_EQ(listOuter.right - listOuter.left, client.right);
    EXPECT_EQ(listOuter.bottom - listOuter.top, client.bottom);

    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 13);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA lf = {};
    GetObjectA(font, sizeof lf, &lf);
    // A negative height asks for a character height, where a positive one would mean the whole
    // cell.
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
}

TEST(LogWindow, HoldsTheLinesLoggedBeforeItAndFollowsNewOnes) {
    EventLog log;
    log.Add("Error: Invalid interval \"abc\" on the command line.");
    log.Add("Reinitialized.");
    LogWindow form(nullptr, log);
    const HWND list = form.LogList();
    ASSERT_EQ(Count(list), 2);
    EXPECT_EQ(ItemText(list, 0), "Error: Invalid interval \"abc\" on the command line.");
    // The log was already following its last line before the form existed, and the new list takes
    // over that selection.
    EXPECT_EQ(CurSel(list), 1);

    AddNumbered(log, 3, 70);
    ASSERT_EQ(Count(list), 64);
    EXPECT_EQ(ItemText(list, 0), "line 7");
    EXPECT_EQ(ItemText(list, 63), "line 70");
    EXPECT_EQ(CurSel(list), 63);
    EXPECT_EQ(log.ButtonCaption(), "View Log(64+)");
}

// Each line shows the time it was said, and the list scrolls sideways to the
// end of its longest line, which the window's design width would cut.
TEST(LogWindow, ShowsEachLinesTimeAndWholeLines) {
    LocalTime now{2024, 3, 7, 2, 14, 9};
    // The clock captures now by reference, so changing now.second below moves the time for later
    // lines only.
    EventLog log([&] { return now; });
    const std::string longLine =
        "Log file \"Tarnix TC 2024.03.07 02.csv\" ended in a cut line; new rows start on a "
        "line of their own.";
    log.Add("Reinitialized.");
    LogWindow form(nullptr, log);
    now.second = 19;
    log.Add(longLine);
    const HWND list = form.LogList();
    // Still 09 although the clock has moved on: a line keeps the time at which it was added.
    EXPECT_EQ(ItemText(list, 0), "02:14:09  Reinitialized.");
    EXPECT_EQ(ItemText(list, 1), "02:14:19  " + longLine);
    RECT client{};
    GetClientRect(list, &client);
    const LRESULT extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
    // The extent is the scrollable width in pixels. It must exceed the visible width, or the end
    // of the long line could not be reached.
    EXPECT_GT(extent, client.right);
    EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL, 0);
    EXPECT_NE(GetWindowLongA(form.Handle(), GWL_STYLE) & WS_THICKFRAME, 0);  // resizable
}

TEST(LogWindow, TheUsersSelectionIsKeptAndReportedToTheLog) {
    EventLog log;
    AddNumbered(log, 1, 10);
    LogWindow form(nullptr, log);
    form.Show();
    const HWND list = form.LogList();

    ClickItem(list, 2);
    EXPECT_EQ(log.Selected(), 2);
    AddNumbered(log, 11, 12);
    EXPECT_EQ(CurSel(list), 2);  // not moved by new lines
    EXPECT_EQ(log.Selected(), 2);

    // With 12 lines the last index is 11; selecting it by hand has the same effect as never having
    // chosen a line.
    ClickItem(list, 11);  // the last line: the list follows again
    AddNumbered(log, 13, 13);
    EXPECT_EQ(CurSel(list), 12);
    EXPECT_EQ(ItemText(list, 12), "line 13");

    // A selection on a line that is not dropped stays on that line.
    AddNumbered(log, 14, 64);
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    ClickItem(list, 5);
    EXPECT_EQ(ItemText(list, CurSel(list)), "line 6");
    AddNumbered(log, 65, 66);
    EXPECT_EQ(CurSel(list), 3);
    EXPECT_EQ(ItemText(list, CurSel(list)), "line 6");

    // The selected oldest line is dropped: nothing is selected, and the next
    // line is followed again.
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    ClickItem(list, 0);
    EXPECT_EQ(log.Selected(), 0);
    AddNumbered(log, 67, 67);
    // The list box and the log must agree that nothing is selected; their two values are checked
    // separately.
    EXPECT_EQ(CurSel(list), LB_ERR);
    EXPECT_EQ(log.Selected(), EventLog::NoSelection);
    AddNumbered(log, 68, 68);
    EXPECT_EQ(CurSel(list), 63);
    EXPECT_EQ(ItemText(list, 63), "line 68");
}

TEST(LogWindow, ShownCentredOverItsOwner) {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    struct Case {
        const char* situation;
        RECT owner;  // left, top, right, bottom
    };
    // The first case centres without clamping on a large enough screen: left is 100 + (809 - 265)
    // / 2 = 372 and top is 100 + (428 - 412) / 2 = 108. An owner smaller than the log gives
    // negative offsets, and the last two push the result towards the screen's edges.
    const Case cases[] = {
        {"main window at its design size", {100, 100, 909, 528}},
        {"small main window", {400, 400, 500, 500}},
        {"main window off the top left", {-50, -50, 50, 50}},
        {"main window off the bottom right", {1200, 950, 1500, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // The cases hold edges, while the helper takes a width and a height.
        const HWND owner = MainWindowAt(c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                                        c.owner.bottom - c.owner.top);
        // The expected position is worked out from the size the owner really got, not from the
        // size asked for.
        const RECT o = WindowRect(owner);  // the system may hold a minimum size
        EventLog log;
        LogWindow form(owner, log);
        EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER), owner);
        form.Show();
        EXPECT_TRUE(IsWindowVisible(form.Handle()));
        const RECT r = WindowRect(form.Handle());
        EXPECT_EQ(r.right - r.left, 265);
        EXPECT_EQ(r.bottom - r.top, 412);
        // Centred over the owner, but kept whole on the screen.
        const int left =
            std::clamp<int>(o.left + (o.right - o.left - 265) / 2, static_cast<int>(work.left),
                            static_cast<int>(work.right) - 265);
        const int top =
            std::clamp<int>(o.top + (o.bottom - o.top - 412) / 2, static_cast<int>(work.top),
                            static_cast<int>(work.bottom) - 412);
        // One pixel of tolerance covers the rounding of odd differences: (100 - 265) / 2 truncates
        // to -82, while rounding down would give -83.
        EXPECT_NEAR(r.left, left, 1);
        EXPECT_NEAR(r.top, top, 1);
        // Destroying an owner destroys its owned windows as well, so the form's window is gone
        // before the form object leaves scope.
        DestroyWindow(owner);
    }
}

TEST(LogWindow, AnOwnerCanBeGivenAfterCreation) {
    EventLog log;
    LogWindow form(nullptr, log);
    const HWND owner = MainWindowAt(200, 150, 809, 428);
    form.SetOwner(owner);
    EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER), owner);
    form.Show();
    const RECT r = WindowRect(form.Handle());
    // That is 472 across and, on the next line, 158 down.
    EXPECT_EQ(r.left, 200 + (809 - 265) / 2);
    EXPECT_EQ(r.top, 150 + (428 - 412) / 2);
    DestroyWindow(owner);  // takes the owned log window with it
    EXPECT_EQ(form.Handle(), nullptr);
    // The form object is still in scope without a window, so a new line must do no harm.
    log.Add("logged after the windows are gone");
}

TEST(LogWindow, WithoutAnOwnerItIsCentredOnTheScreen) {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EventLog log;
    LogWindow form(nullptr, log);
    form.Show();
    const RECT r = WindowRect(form.Handle());
    EXPECT_EQ(r.left, work.left + (work.right - work.left - 265) / 2);
    EXPECT_EQ(r.top, work.top + (work.bottom - work.top - 412) / 2);
}

TEST(LogWindow, AVisibleWindowIsNeitherMovedNorRaised) {
    const HWND owner = MainWindowAt(100, 100, 809, 428);
    EventLog log;
    LogWindow form(owner, log);
    form.Show();
    // Moves the log away from its centred place at 372, 108; a second Show that centred it again
    // would then be noticed.
    SetWindowPos(form.Handle(), nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Another window comes to the front, above the log.
    const HWND other = MainWindowAt(600, 500, 300, 200);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    // Read back instead of assumed to be the other window, since the system may refuse a change of
    // foreground.
    const HWND activeBefore = GetActiveWindow();
    // GW_HWNDPREV gives the next window higher up, so the walk starts at b and climbs until it
    // meets a or runs out at the top.
    auto above = [&](HWND a, HWND b) {  // a above b in the z-order
        for (HWND w = GetWindow(b, GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
            if (w == a) {
                return true;
            }
        }
        return false;
    };
    // Without this starting order the same check after Show would prove nothing.
    ASSERT_TRUE(above(other, form.Handle()));

    form.Show();
    const RECT r = WindowRect(form.Handle());
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 30);
    EXPECT_TRUE(above(other, form.Handle()));
    EXPECT_EQ(GetActiveWindow(), activeBefore);
    DestroyWindow(other);
    DestroyWindow(owner);
}

TEST(LogWindow, ClosingOnlyHidesAndKeepsTheLines) {
    const HWND owner = MainWindowAt(100, 100, 809, 428);
    EventLog log;
    AddNumbered(log, 1, 5);
    LogWindow form(owner, log);
    form.Show();
    SetWindowPos(form.Handle(), nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The default handling of WM_CLOSE would destroy the window, and the list with its lines.
    SendMessageA(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    AddNumbered(log, 6, 6);  // logged while hidden
    form.Show();             // shown again, centred over the owner again
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    // Centred anew, 100 + (809 - 265) / 2, and not left at the 20 it was moved to.
    EXPECT_EQ(WindowRect(form.Handle()).left, 372);
    EXPECT_EQ(Count(form.LogList()), 6);
    EXPECT_EQ(ItemText(form.LogList(), 5), "line 6");
    DestroyWindow(owner);
}

TEST(LogWindow, AGoneFormNoLongerListens) {
    EventLog log;
    {
        LogWindow form(nullptr, log);
        log.Add("while the form is there");
    }
    // If the destroyed form were still subscribed, this would call into an object that no longer
    // exists.
    log.Add("after it is gone");
    EXPECT_EQ(log.Lines().size(), 2u);
    LogWindow second(nullptr, log);  // a second form reuses the window class
    EXPECT_EQ(Count(second.LogList()), 2);
}

}  // namespace
}  // namespace tarnix
