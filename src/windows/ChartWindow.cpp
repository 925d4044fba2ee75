/*
 * Keeps the latest readings, the hovered channel and the channels in alarm, and draws the chart
 * from them at each paint. New readings and a change of hovered channel both go through Redraw,
 * which forces a paint and then brings the hover line up to date. Painting draws into the chart's
 * own bitmap and copies it to the window. A timer clears the hovered channel after the pointer has
 * left, as the window then gets no more mouse moves to tell it so.
 */
#include "windows/ChartWindow.h"

#include <windowsx.h>

#include <exception>

#include "chart/ChartGeometry.h"
#include "chart/HoverLine.h"
#include "common/Exception.h"
#include "common/GdiOwners.h"

namespace tarnix {

WindowClass ChartWindow::Class() {
    // The chart's layout follows the window's size: any resize redraws it all.
    return WindowClass{"TarnixMainPaint", CS_HREDRAW | CS_VREDRAW};
}

ChartWindow::ChartWindow(HWND parent, const Observed<char>& decimalSymbol, const RECT& place,
                         Reporter& reporter, int controlId)
    : Window(reporter), decimalSymbol_(decimalSymbol) {
    Create("chart's window", 0, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, place.left, place.top,
           place.right - place.left, place.bottom - place.top, parent,
           reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)));
}

ChartWindow::~ChartWindow() {
    // Done here, while the members still exist, because the handling of WM_DESTROY and
    // WM_NCDESTROY uses leaveWatch_.
    Destroy();
}

void ChartWindow::Show(const Readings& readings) {
    readings_ = readings;
    Redraw();
}

Subscription ChartWindow::SubscribeHoverLine(Observers<std::string>::Observer observer) {
    return hoverObservers_.Subscribe(std::move(observer), hoverText_);
}

LRESULT ChartWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            const PaintDc dc(handle_);
            Paint(dc.Get());
            // Paints that the system asks for do not come through Redraw, so the hover line is
            // checked here too.
            UpdateHoverLine();
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // every paint covers the whole window
        case WM_MOUSEMOVE:
            OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            OnClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), (wParam & MK_CONTROL) != 0);
            return 0;
        case WM_TIMER:
            if (wParam == LeaveTimerId) {
                OnLeaveTimer();
                return 0;
            }
            break;
        case WM_DESTROY:
            // The handle is still valid here, but no longer at WM_NCDESTROY, where the watch is
            // given null. Both messages go on to the default handling.
            leaveWatch_.Stop(handle_);
            break;
        case WM_NCDESTROY:
            leaveWatch_.Stop(nullptr);
            break;
        default:
            break;
    }
    return DefaultHandling(message, wParam, lParam);
}

void ChartWindow::Redraw() {
    if (handle_ == nullptr) {
        return;
    }
    // Through WM_PAINT at once, where a covered or hidden chart paints only
    // what shows; the hover line follows the readings all the same.
    InvalidateRect(handle_, nullptr, FALSE);
    // UpdateWindow sends WM_PAINT only if something needs painting, so the next call covers a
    // hidden chart. After a real paint it finds the text unchanged and notifies nobody.
    UpdateWindow(handle_);
    UpdateHoverLine();
}

void ChartWindow::Paint(HDC target) {
    // An exception must not escape into the system code that called the window procedure, so it
    // ends here as a reported failure.
    try {
        RECT client{};
        GetClientRect(handle_, &client);
        chart_.Draw(client.right, client.bottom, readings_, hoverIndex_, inAlarm_);
        BitBlt(target, 0, 0, client.right, client.bottom, chart_.ChartBitmap().Canvas(), 0, 0,
               SRCCOPY);
    } catch (const std::exception& e) {
        paintFailures_.Failed(e.what());
        return;
    }
    paintFailures_.Painted();
}

void ChartWindow::UpdateHoverLine() {
    std::string text =
        HoverLine(hoverIndex_, readings_, decimalSymbol_.Get(), unit_, *names_, *sensors_);
    if (text != hoverText_) {
        // Stored before observers are told, so one that asks for HoverText gets the new text.
        hoverText_ = std::move(text);
        hoverObservers_.Notify(hoverText_);
    }
}

int ChartWindow::ChannelAt(int x, int y) const {
    // Only the size is taken from the top-level window; x and y stay in the chart's own
    // coordinates.
    RECT mainClient{};
    GetClientRect(GetAncestor(handle_, GA_ROOT), &mainClient);
    RECT client{};
    GetClientRect(handle_, &client);
    return HitTest(x, y, mainClient.right, mainClient.bottom, client.right, client.bottom);
}

void ChartWindow::OnClick(int x, int y, bool withCtrl) {
    if (handle_ == nullptr) {
        return;
    }
    const int channel = ChannelAt(x, y);
    // A click beside the bars gives -1, and calling an empty std::function would throw.
    if (channel >= 0 && onChannelClick_) {
        onChannelClick_(channel, withCtrl);
    }
}

void ChartWindow::OnMouseMove(int x, int y) {
    if (handle_ == nullptr) {
        return;
    }
    // Comes before the comparison, so moves within one channel's cell keep the watch running as
    // well, though they repaint nothing.
    leaveWatch_.PointerMoved(handle_);
    const int candidate = ChannelAt(x, y);
    if (candidate != hoverIndex_) {
        hoverIndex_ = candidate;
        Redraw();
    }
}

void ChartWindow::OnLeaveTimer() {
    if (handle_ == nullptr) {
        return;
    }
    // While the pointer is still inside, the highlight stays and a later tick asks again.
    if (!leaveWatch_.PointerLeft(handle_)) {
        return;
    }
    hoverIndex_ = -1;
    Redraw();
}

}  // namespace tarnix
