// The running program's main window, read from outside with the calls any
// other program could use.
#include <gtest/gtest.h>

#include <memory>

#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

struct Place {
    int id;
    const char* name;
    RECT rect;  // in the main window's client area
};

void ExpectPlaces(TarnixProcess& tarnix, const std::vector<Place>& places) {
    for (const Place& p : places) {
        HWND control = tarnix.Control(p.id);
        ASSERT_NE(control, nullptr) << p.name;
        const RECT r = RectIn(control, tarnix.MainWindow());
        EXPECT_EQ(r.left, p.rect.left) << p.name;
        EXPECT_EQ(r.top, p.rect.top) << p.name;
        EXPECT_EQ(r.right, p.rect.right) << p.name;
        EXPECT_EQ(r.bottom, p.rect.bottom) << p.name;
    }
}

TEST(MainWindow, ShowsEveryControlAtItsPlaceWithItsCaption) {
    TempFolder folder;
    TarnixProcess tarnix("", folder.Path());
    tarnix.WaitForStartUp();
    HWND main = tarnix.MainWindow();

    RECT outer;
    GetWindowRect(main, &outer);
    EXPECT_EQ(outer.right - outer.left, 809);
    EXPECT_EQ(outer.bottom - outer.top, 428);
    // Centred on the screen.
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 809) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 428) / 2);
    char caption[64] = {};
    GetWindowTextA(main, caption, sizeof caption);
    EXPECT_STREQ(caption, "Tarnix");

    RECT client;
    GetClientRect(main, &client);
    const LONG w = client.right;
    const LONG h = client.bottom;
    ExpectPlaces(tarnix, {
                             {Panel1, "Panel1", {0, 0, w, 41}},
                             {CopyDDEButton, "CopyDDEButton", {8, 8, 83, 33}},
                             {DDELabel, "DDELabel", {88, 8, 201, 33}},
                             {IntervalLabel, "IntervalLabel", {208, 8, 321, 33}},
                             {SetIntervalButton, "SetIntervalButton", {328, 8, 361, 33}},
                             {IntervalEdit, "IntervalEdit", {360, 8, 401, 33}},
                             {LogButton, "LogButton", {w - 89, 8, w - 8, 33}},
                             {HoverPanel, "HoverPanel", {0, h - 41, w, h}},
                         });

    const struct {
        int id;
        const char* text;
    } captions[] = {
        {CopyDDEButton, "Copy DDE"}, {DDELabel, ""},       {IntervalLabel, "Every 10sec"},
        {SetIntervalButton, "Set"},  {IntervalEdit, "10"}, {LogButton, "Event Log"},
    };
    for (const auto& c : captions) {
        HWND control = tarnix.Control(c.id);
        EXPECT_EQ(c.id == IntervalEdit ? EditText(control) : Text(control), c.text) << c.id;
    }
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(MainWindow, KeepsTheLogButtonAtTheRightEdgeWhenResized) {
    TempFolder folder;
    TarnixProcess tarnix("", folder.Path());
    tarnix.WaitForStartUp();
    HWND main = tarnix.MainWindow();
    SetWindowPos(main, nullptr, 0, 0, 1000, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    ASSERT_TRUE(WaitFor(
        [&] {
            GetClientRect(main, &client);
            return RectIn(tarnix.Control(HoverPanel), main).bottom == client.bottom;
        },
        5000));
    const LONG w = client.right;
    const LONG h = client.bottom;
    ExpectPlaces(tarnix, {
                             {Panel1, "Panel1", {0, 0, w, 41}},
                             {CopyDDEButton, "CopyDDEButton", {8, 8, 83, 33}},
                             {IntervalEdit, "IntervalEdit", {360, 8, 401, 33}},
                             {LogButton, "LogButton", {w - 89, 8, w - 8, 33}},
                             {HoverPanel, "HoverPanel", {0, h - 41, w, h}},
                         });
}

// The rules themselves are tried case by case in CommandLineTest; these show
// that the program's own arguments, split the Windows way, reach them.
TEST(MainWindow, TakesTheIntervalFromTheCommandLine) {
    const struct {
        const char* arguments;
        const char* edit;
        const char* label;
        const char* logButton;
    } cases[] = {
        {"", "10", "Every 10sec", "Event Log"},
        {"/I=0", "0", "Every 1sec", "Event Log"},
        {"/I=abc", "10", "Every 10sec", "View Log(1)"},
        {"\"/I= 15 \"", "15", "Every 15sec", "Event Log"},
        {"/I=abc /I=30", "30", "Every 30sec", "View Log(1)"},
        {"/I=x /I=y", "10", "Every 10sec", "View Log(2)"},
        {"/I=5000000", "5000000", "Every 4294967sec", "Event Log"},
    };
    // All at once: each program takes a while to start under Wine.
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<std::unique_ptr<TarnixProcess>> programs;
    for (const auto& c : cases) {
        folders.push_back(std::make_unique<TempFolder>());
        programs.push_back(std::make_unique<TarnixProcess>(c.arguments, folders.back()->Path()));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        TarnixProcess& tarnix = *programs[i];
        tarnix.WaitForStartUp();
        EXPECT_EQ(EditText(tarnix.Control(IntervalEdit)), c.edit) << c.arguments;
        EXPECT_EQ(Text(tarnix.Control(IntervalLabel)), c.label) << c.arguments;
        EXPECT_EQ(Text(tarnix.Control(LogButton)), c.logButton) << c.arguments;
    }
    programs.clear();
}

TEST(MainWindow, ReportsAnInvalidCommandLineIntervalInTheEventLog) {
    TempFolder folder;
    TarnixProcess tarnix("/I=abc", folder.Path());
    tarnix.WaitForStartUp();
    EXPECT_EQ(EditText(tarnix.Control(IntervalEdit)), "10");
    EXPECT_EQ(Text(tarnix.Control(IntervalLabel)), "Every 10sec");
    EXPECT_EQ(Text(tarnix.Control(LogButton)), "View Log(1)");

    PostMessageA(tarnix.Control(LogButton), BM_CLICK, 0, 0);
    HWND logForm = tarnix.WaitForOtherWindow("TLogForm", 10000);
    ASSERT_NE(logForm, nullptr);
    char caption[64] = {};
    GetWindowTextA(logForm, caption, sizeof caption);
    EXPECT_STREQ(caption, "Tarnix - Log");
    EXPECT_EQ(LogLines(logForm),
              std::vector<std::string>{"Error: Invalid interval \"abc\" on the command line."});
    // Showing the log does not change the count.
    EXPECT_EQ(Text(tarnix.Control(LogButton)), "View Log(1)");
    EXPECT_EQ(tarnix.Close(), 0u);
}

// The error box of a typed interval: its caption and the texts in it.
struct ErrorBox {
    std::string caption;
    std::vector<std::string> texts;
};

BOOL CALLBACK CollectText(HWND window, LPARAM lParam) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    if (text[0] != '\0') {
        reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(text);
    }
    return TRUE;
}

ErrorBox ReadAndCloseErrorBox(HWND box) {
    ErrorBox result;
    char caption[128] = {};
    GetWindowTextA(box, caption, sizeof caption);
    result.caption = caption;
    EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&result.texts));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return result;
}

void TypeInterval(TarnixProcess& tarnix, const char* text) {
    SendMessageA(tarnix.Control(IntervalEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    PostMessageA(tarnix.Control(SetIntervalButton), BM_CLICK, 0, 0);
}

TEST(MainWindow, ShowsAnErrorBoxForATypedInvalidInterval) {
    TempFolder folder;
    TarnixProcess tarnix("", folder.Path());
    tarnix.WaitForStartUp();

    TypeInterval(tarnix, "15 ");
    HWND box = tarnix.WaitForOtherWindow("#32770", 10000);
    ASSERT_NE(box, nullptr);
    const ErrorBox error = ReadAndCloseErrorBox(box);
    EXPECT_EQ(error.caption, "Tarnix");
    EXPECT_NE(
        std::find(error.texts.begin(), error.texts.end(), "'15 ' is not a valid integer value."),
        error.texts.end());
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
    EXPECT_EQ(Text(tarnix.Control(IntervalLabel)), "Every 10sec");
    EXPECT_EQ(EditText(tarnix.Control(IntervalEdit)), "15 ");

    // A leading blank is allowed, and a valid entry shows no box.
    TypeInterval(tarnix, " 15");
    EXPECT_TRUE(
        WaitFor([&] { return Text(tarnix.Control(IntervalLabel)) == "Every 15sec"; }, 5000));
    EXPECT_EQ(tarnix.WaitForOtherWindow("#32770", 500), nullptr);
    TypeInterval(tarnix, "-3");
    EXPECT_TRUE(WaitFor([&] { return Text(tarnix.Control(IntervalLabel)) == "Every 1sec"; }, 5000));
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(MainWindow, TabAndShiftTabWalkTheTopPanelInOrder) {
    TempFolder folder;
    TarnixProcess tarnix("", folder.Path());
    tarnix.WaitForStartUp();
    HWND main = tarnix.MainWindow();
    SetForegroundWindow(main);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main; }, 5000));
    // Start-up gives the "Copy DDE" button the focus.
    ASSERT_TRUE(WaitFor([&] { return tarnix.Focus() == tarnix.Control(CopyDDEButton); }, 5000));

    const struct {
        bool shift;
        int next;
    } steps[] = {
        {false, SetIntervalButton}, {false, IntervalEdit}, {false, LogButton},
        {false, CopyDDEButton},     {true, LogButton},     {true, IntervalEdit},
        {true, SetIntervalButton},  {true, CopyDDEButton},
    };
    for (const auto& step : steps) {
        PressKey(VK_TAB, step.shift);
        EXPECT_TRUE(WaitFor([&] { return tarnix.Focus() == tarnix.Control(step.next); }, 5000))
            << (step.shift ? "Shift+Tab to " : "Tab to ") << step.next;
    }
}

TEST(MainWindow, StartsUpWhenLaunchedMinimised) {
    TempFolder folder;
    TarnixProcess tarnix("", folder.Path(), SW_SHOWMINNOACTIVE);
    tarnix.WaitForStartUp();
    HWND main = tarnix.MainWindow();
    EXPECT_TRUE(IsIconic(main));
    // The focus start-up chose is taken up once the window is restored.
    ShowWindow(main, SW_RESTORE);
    SetForegroundWindow(main);
    EXPECT_TRUE(WaitFor([&] { return tarnix.Focus() == tarnix.Control(CopyDDEButton); }, 5000));
    EXPECT_EQ(tarnix.Close(), 0u);
}

}  // namespace
}  // namespace tarnix::test
