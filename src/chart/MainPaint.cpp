/*
 * Runs the chart's child window: the window procedure finds the object attached to the window and
 * passes messages to it. WM_PAINT and direct calls of MainPaintPaint meet in Paint, which draws
 * off-screen, copies the result to the window and then refreshes the hover text. A mouse move sets
 * hoverIndex_ and starts a timer, which clears it once the pointer has left. hwnd_ is null before
 * the window exists and after it is gone, so the painting and pointer methods test it first.
 */
#include "chart/MainPaint.h"

#include <windowsx.h>

#include <exception>

#include "app/EventLog.h"
#include "chart/ChartGeometry.h"
#include "chart/HoverLine.h"
#include "common/Exception.h"
#include "common/SystemErrorText.h"

namespace tarnix {

void TMainPaint::RegisterWindowClass() {
    // The static runs the registration once per process and keeps its result, so a failure is also
    // reported to later windows. A class that already exists counts as success.
    static const bool registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // The chart's layout follows the window's size: any resize redraws it all.
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = TMainPaint::ClassName;
        return RegisterClassExA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered) {
        throw Exception("Cannot register the chart's window class.");
    }
}

TMainPaint::TMainPaint(HWND parent, const Readings& readings, const RECT& place, int controlId)
    : readings_(&readings) {
    RegisterWindowClass();
    // The window procedure attaches `this` at WM_NCCREATE and sets hwnd_.
    const HWND created = CreateWindowExA(
        0, ClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, place.left, place.top,
        place.right - place.left, place.bottom - place.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleA(nullptr), this);
    // hwnd_ was already set during the call, by WM_NCCREATE; the returned handle only serves to
    // detect failure.
    if (created == nullptr) {
        throw Exception("Cannot create the chart's window: " + SystemErrorText(GetLastError()));
    }
}

TMainPaint::~TMainPaint() {
    // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so they are handled while
    // the members still exist.
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
}

void TMainPaint::SetHoverLabel(HoverLabelSink show) {
    showHoverText_ = std::move(show);
    if (showHoverText_) {
        showHoverText_(hoverText_);
    }
}

LRESULT CALLBACK TMainPaint::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TMainPaint*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<TMainPaint*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no object and get the
    // default handling.
    if (self == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // The last message of the window's life. Detaching here keeps the destructor from destroying a
    // window that went with its parent. hwnd is passed on because hwnd_ is now null.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->mouseOutTimeEnabled_ = false;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // No exception may unwind through the system's frames.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& e) {
        AddLogMessage(std::string("Chart error: ") + e.what());
        return 0;
    }
}

LRESULT TMainPaint::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint validates the update region; without it Windows would keep sending
            // WM_PAINT.
            HDC dc = BeginPaint(hwnd_, &ps);
            Paint(dc);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // every paint covers the whole window
        case WM_MOUSEMOVE:
            MainPaintMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_TIMER:
            if (wParam == MouseOutTimeId) {
                MouseOutTimeTimer();
                return 0;
            }
            break;
        case WM_DESTROY:
            KillTimer(hwnd_, MouseOutTimeId);
            mouseOutTimeEnabled_ = false;
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

void TMainPaint::MainPaintPaint() {
    if (hwnd_ == nullptr) {
        return;
    }
    // Painting through GetDC shows a change of hover at once, without waiting for a WM_PAINT.
    HDC dc = GetDC(hwnd_);
    Paint(dc);
    ReleaseDC(hwnd_, dc);
}

void TMainPaint::Paint(HDC target) {
    try {
        RECT client{};
        GetClientRect(hwnd_, &client);
        // A client rectangle starts at (0, 0), so right and bottom are its width and height.
        chart_.Draw(client.right, client.bottom, *readings_, hoverIndex_);
        BitBlt(target, 0, 0, client.right, client.bottom, chart_.ChartBitmap().Canvas(), 0, 0,
               SRCCOPY);
    } catch (const std::exception& e) {
        AddLogMessage(std::string("Cannot draw the chart: ") + e.what());
    }
    UpdateHoverLine();
}

void TMainPaint::UpdateHoverLine() {
    std::string text = HoverLine(hoverIndex_, *readings_);
    if (text != hoverText_) {
        hoverText_ = std::move(text);
        if (showHoverText_) {
            showHoverText_(hoverText_);
        }
    }
}

void TMainPaint::MainPaintMouseMove(int x, int y) {
    if (hwnd_ == nullptr) {
        return;
    }
    // The flag stays false when SetTimer fails, so the next move tries again. While the timer runs
    // it is left alone, as setting it again would restart its interval.
    if (!mouseOutTimeEnabled_) {
        mouseOutTimeEnabled_ = SetTimer(hwnd_, MouseOutTimeId, MouseOutTimeInterval, nullptr) != 0;
    }
    RECT mainClient{};
    GetClientRect(GetAncestor(hwnd_, GA_ROOT), &mainClient);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int candidate =
        HitTest(x, y, mainClient.right, mainClient.bottom, client.right, client.bottom);
    // Moves within one cell cost no drawing.
    if (candidate != hoverIndex_) {
        hoverIndex_ = candidate;
        MainPaintPaint();
    }
}

// WM_MOUSEMOVE stops coming once the pointer is over another window, so leaving is found by
// polling the pointer's position.
void TMainPaint::MouseOutTimeTimer() {
    if (hwnd_ == nullptr) {
        return;
    }
    POINT pointer{};
    // Without a pointer position (a secure desktop) the pointer counts as gone.
    if (GetCursorPos(&pointer) && ScreenToClient(hwnd_, &pointer)) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        if (PtInRect(&client, pointer)) {
            return;
        }
    }
    // Clearing the flag lets the next move start the timer again. hoverIndex_ must change before
    // the repaint, which draws from it.
    KillTimer(hwnd_, MouseOutTimeId);
    mouseOutTimeEnabled_ = false;
    hoverIndex_ = -1;
    MainPaintPaint();
}

}  // namespace tarnix
