#include "windows/Label.h"

#include <optional>
#include <string>

#include "common/GdiOwners.h"
#include "windows/Window.h"
#include "windows/WindowText.h"

namespace tarnix {

namespace {

// Window extra bytes: the font set with WM_SETFONT.
constexpr int FontSlot = 0;

constexpr WindowClass LabelClass{"TarnixLabel", 0, nullptr, nullptr, sizeof(LONG_PTR)};

// The alignment is kept in the low style bits, where static controls keep theirs.
constexpr LONG AlignmentMask = 0x3;

HFONT LabelFont(HWND label) {
    return reinterpret_cast<HFONT>(GetWindowLongPtrA(label, FontSlot));
}

UINT AlignmentFormat(HWND label) {
    switch (static_cast<LabelAlignment>(GetWindowLongA(label, GWL_STYLE) & AlignmentMask)) {
        case LabelAlignment::Centre:
            return DT_CENTER;
        case LabelAlignment::Right:
            return DT_RIGHT;
        default:
            return DT_LEFT;
    }
}

// The rectangle the text needs in dc, with the label's font selected.
RECT MeasureText(HDC dc, const std::string& text, UINT format) {
    RECT r = {0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    return r;
}

void Paint(HWND label) {
    const PaintDc paint(label);
    const HDC dc = paint.Get();
    RECT client;
    GetClientRect(label, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const std::string text = WindowText(label);
    if (!text.empty()) {
        const SelectedObject font(dc, LabelFont(label));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        const UINT format = DT_NOPREFIX | DT_NOCLIP | AlignmentFormat(label);
        const RECT extent = MeasureText(dc, text, format);
        RECT r = client;
        r.top = (client.bottom - extent.bottom) / 2;
        r.bottom = r.top + extent.bottom;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    }
}

std::optional<LRESULT> HandleLabelMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painted whole in WM_PAINT
        case WM_SETTEXT:
            // The default handling keeps the text; the next paint shows it.
            InvalidateRect(hwnd, nullptr, FALSE);
            return std::nullopt;
        case WM_SETFONT:
            SetWindowLongPtrA(hwnd, FontSlot, static_cast<LONG_PTR>(wParam));
            if (LOWORD(lParam) != 0) {
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_GETFONT:
            return GetWindowLongPtrA(hwnd, FontSlot);
        case WM_SIZE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_NCHITTEST:
            return HTTRANSPARENT;  // the pointer belongs to what lies beneath
        default:
            return std::nullopt;
    }
}

}  // namespace

HWND CreateLabel(HWND parent, int id, LabelAlignment alignment, int x, int y, int width,
                 int height) {
    RegisterWindowClass(LabelClass, ControlProc<HandleLabelMessage>, "label");
    return CreateWindowExA(0, LabelClass.name, "",
                           WS_CHILD | WS_VISIBLE | static_cast<DWORD>(alignment), x, y, width,
                           height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

SIZE LabelTextExtent(HWND label) {
    const std::string text = WindowText(label);
    SIZE size = {0, 0};
    if (text.empty()) {
        return size;
    }
    const WindowDc dc(label);
    const SelectedObject font(dc.Get(), LabelFont(label));
    const RECT r = MeasureText(dc.Get(), text, DT_NOPREFIX);
    size.cx = r.right;
    size.cy = r.bottom;
    return size;
}

}  // namespace tarnix
