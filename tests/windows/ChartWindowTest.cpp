#include "support/ReportedLines.h"
#include "windows/ChartWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarnix {
namespace {

constexpr int PaintWidth = 801;
constexpr int PaintHeight = 319;

// Runs the message loop until done() holds or timeoutMs have passed.
template <typename Done>
bool PumpUntil(Done done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) {
            return false;
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
    return true;
}

void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

// A stand-in for the main window: a top-level window whose client area holds
// the paint area between two 41-pixel panels, as the real one does. One serves
// the whole suite: without a window manager, Wine waits two seconds for every
// shown top-level window it destroys.
class PaintArea : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        windowClass.lpszClassName = "TarnixTestHost";
        RegisterClassExA(&windowClass);
        host = CreateWindowExA(0, "TarnixTestHost", "Chart test", WS_OVERLAPPEDWINDOW, 100, 100,
                               100, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(host, SW_SHOWNORMAL);
    }
    static void TearDownTestSuite() { DestroyWindow(host); }

    // Gives the main window a client area of width × height.
    static void SizeHost(int width, int height) {
        RECT outer{0, 0, width, height};
        AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
        SetWindowPos(host, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }

    PaintArea() {
        SizeHost(PaintWidth, PaintHeight + 82);
        readings[0] = 2499.9;
        readings[17] = 71.327;
        paint = std::make_unique<ChartWindow>(host, decimalSymbol,
                                              RECT{0, 41, PaintWidth, 41 + PaintHeight}, reported);
        paint->Show(readings);
        hoverSubscription =
            paint->SubscribeHoverLine([this](const std::string& text) { shown.push_back(text); });
        UpdateWindow(host);
        PumpFor(20);
    }

    POINT ScreenPoint(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(paint->Handle(), &p);
        return p;
    }

    static HWND host;
    testing::ReportedLines reported;
    Readings readings = NoReadings();
    Observed<char> decimalSymbol{'.'};
    std::unique_ptr<ChartWindow> paint;
    std::vector<std::string> shown;  // what HoverLabel was given, in order
    Subscription hoverSubscription;
};

HWND PaintArea::host = nullptr;

TEST_F(PaintArea, PaintsOnCreationAndCopiesTheChartToTheWindow) {
    ASSERT_NE(paint->Handle(), nullptr);
    // The first WM_PAINT drew the chart at the window's size.
    ScanBitmap& bitmap = paint->Chart().ChartBitmap();
    ASSERT_EQ(bitmap.Width(), PaintWidth);
    ASSERT_EQ(bitmap.Height(), PaintHeight);
    EXPECT_EQ(bitmap.GetPixel(25 - 20, 4), 0x202060u);  // channel 0's bar, left edge

    readings[1] = 2499.9;
    paint->Show(readings);  // drawn at once, without waiting for WM_PAINT
    EXPECT_EQ(bitmap.GetPixel(25, 4), 0x202060u);
    HDC dc = GetDC(paint->Handle());
    const struct {
        int x;
        int y;
    } points[] = {{2, 2}, {25, 4}, {30, 50}, {35, 102}, {5, 4}, {14, 52}, {2, 53}, {800, 318}};
    for (const auto& p : points) {
        const std::uint32_t pixel = bitmap.GetPixel(p.x, p.y);
        EXPECT_EQ(::GetPixel(dc, p.x, p.y), RGB(pixel >> 16, pixel >> 8 & 0xFF, pixel & 0xFF))
            << p.x << "," << p.y;
    }
    ReleaseDC(paint->Handle(), dc);
    EXPECT_TRUE(shown.size() == 1 && shown[0].empty()) << "only the empty line on connecting";
}

TEST_F(PaintArea, HoverLineFollowsThePointer) {
    const struct {
        int x;
        int y;
        int hoverIndex;
        const char* text;
    } moves[] = {
        {350, 50, 17,
         "#17: 71.327\xB0"
         "F"},
        {352, 3, 17,
         "#17: 71.327\xB0"
         "F"},  // same channel: no repaint, no new text
        {370, 50, 18, "#18"},
        {10, 3, 0,
         "#0: 2499.900\xB0"
         "F"},
        {800, 50, -1, ""},  // beyond the 40th column
        {10, 130, 40, "#40"},
        {10, 320, -1, ""},
    };
    for (const auto& m : moves) {
        paint->OnMouseMove(m.x, m.y);
        EXPECT_EQ(paint->HoverIndex(), m.hoverIndex) << m.x << "," << m.y;
        EXPECT_EQ(paint->HoverText(), m.text) << m.x << "," << m.y;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"",
                                               "#17: 71.327\xB0"
                                               "F",
                                               "#18",
                                               "#0: 2499.900\xB0"
                                               "F",
                                               "", "#40", ""}));

    // Hovering repainted at once: channel 40's cell is highlighted.
    paint->OnMouseMove(10, 130);
    EXPECT_EQ(paint->Chart().ChartBitmap().GetPixel(5, 110), 0x606060u);
}

TEST_F(PaintArea, MouseMoveMessagesReachTheHandler) {
    SendMessageA(paint->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(350, 50));
    EXPECT_EQ(paint->HoverIndex(), 17);
    EXPECT_TRUE(paint->LeaveTimerRunning());
    EXPECT_EQ(paint->Chart().ChartBitmap().GetPixel(345, 4), 0x606060u);
}

TEST_F(PaintArea, AClickOnABarNamesItsChannelAndWhetherCtrlWasHeld) {
    std::vector<std::pair<int, bool>> clicks;
    paint->SetOnChannelClick(
        [&](int channel, bool withCtrl) { clicks.emplace_back(channel, withCtrl); });
    SendMessageA(paint->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(350, 50));
    SendMessageA(paint->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(370, 50));
    SendMessageA(paint->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 130));
    SendMessageA(paint->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(800, 50));  // no bar
    SendMessageA(paint->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 320));  // no bar
    EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{17, false}, {18, true}, {40, false}}));
}

TEST_F(PaintArea, PointerBoundsAreTheMainWindowsClientArea) {
    // A main window only 400 pixels wide inside; the paint area keeps its size.
    SizeHost(400, PaintHeight + 82);
    paint->OnMouseMove(350, 50);
    EXPECT_EQ(paint->HoverIndex(), 17);
    paint->OnMouseMove(410, 50);
    EXPECT_EQ(paint->HoverIndex(), -1);
}

TEST_F(PaintArea, LeavingThePaintAreaClearsTheHoverLine) {
    const POINT inside = ScreenPoint(350, 50);
    ASSERT_TRUE(SetCursorPos(inside.x, inside.y));
    paint->OnMouseMove(350, 50);
    ASSERT_EQ(paint->HoverText(),
              "#17: 71.327\xB0"
              "F");
    ASSERT_TRUE(paint->LeaveTimerRunning());

    // While the pointer stays, the timer keeps running and changes nothing.
    PumpFor(350);
    EXPECT_EQ(paint->HoverIndex(), 17);
    EXPECT_TRUE(paint->LeaveTimerRunning());

    // Just outside the client area's right edge counts as outside.
    const POINT outside = ScreenPoint(PaintWidth, 50);
    ASSERT_TRUE(SetCursorPos(outside.x, outside.y));
    EXPECT_TRUE(PumpUntil([&] { return paint->HoverText().empty(); }, 3000));
    EXPECT_EQ(paint->HoverIndex(), -1);
    EXPECT_FALSE(paint->LeaveTimerRunning());
    EXPECT_EQ(shown.back(), "");
    EXPECT_EQ(paint->Chart().ChartBitmap().GetPixel(345, 4), 0x303030u) << "repainted";
}

TEST_F(PaintArea, MouseOutTimeTimerKeepsHoverWhileThePointerIsInside) {
    const POINT corner = ScreenPoint(0, 0);  // left and top edges are inside
    ASSERT_TRUE(SetCursorPos(corner.x, corner.y));
    paint->OnMouseMove(0, 0);
    paint->OnLeaveTimer();
    EXPECT_EQ(paint->HoverIndex(), 0);
    EXPECT_TRUE(paint->LeaveTimerRunning());

    const POINT below = ScreenPoint(0, PaintHeight);  // the bottom edge is not
    ASSERT_TRUE(SetCursorPos(below.x, below.y));
    paint->OnLeaveTimer();
    EXPECT_EQ(paint->HoverIndex(), -1);
    EXPECT_FALSE(paint->LeaveTimerRunning());
}

// With the system out of graphics objects, no paint can make what the chart
// needs at a new size: the first failure is one line, the paints after it
// none, and the first paint that works again says how many failed.
TEST_F(PaintArea, PaintsThatFailAreOneLineUntilOneWorksAgain) {
    std::vector<HBRUSH> hoarded;
    while (hoarded.size() < 1000000) {
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        if (brush == nullptr) {
            break;
        }
        hoarded.push_back(brush);
    }
    SetWindowPos(paint->Handle(), nullptr, 0, 0, PaintWidth - 100, PaintHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    for (int k = 0; k < 5; ++k) {
        paint->Redraw();
    }
    for (HBRUSH brush : hoarded) {
        DeleteObject(brush);
    }
    const std::vector<std::string> failed = reported.Lines();
    paint->Redraw();
    paint->Redraw();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].rfind("Cannot draw the chart: Cannot create ", 0), 0u) << failed[0];
    ASSERT_EQ(reported.Lines().size(), 2u);
    EXPECT_EQ(reported.Lines()[1].rfind("Drew the chart again after ", 0), 0u)
        << reported.Lines()[1];
    EXPECT_EQ(paint->Chart().ChartBitmap().Width(), PaintWidth - 100);
}

TEST_F(PaintArea, WindowGoesWithItsParent) {
    HWND panel = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 41, PaintWidth,
                                 PaintHeight, host, nullptr, GetModuleHandleA(nullptr), nullptr);
    ChartWindow inPanel(panel, decimalSymbol, RECT{0, 0, PaintWidth, PaintHeight}, reported);
    inPanel.OnMouseMove(350, 50);
    ASSERT_TRUE(inPanel.LeaveTimerRunning());
    DestroyWindow(panel);
    EXPECT_EQ(inPanel.Handle(), nullptr);
    EXPECT_FALSE(inPanel.LeaveTimerRunning());
    inPanel.Redraw();  // nothing to paint on, no harm done
    inPanel.OnMouseMove(370, 50);
    inPanel.OnLeaveTimer();
    EXPECT_EQ(inPanel.HoverIndex(), 17);
}

}  // namespace
}  // namespace tarnix
