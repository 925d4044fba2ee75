#include "windows/Label.h"

#include <string>

#include "windows/ControlClass.h"
#include "windows/WindowText.h"

namespace tarnix {

namespace {

constexpr const char* LabelClass = "TarnixLabel";

// Window extra bytes: the font set with WM_SETFONT.
constexpr int FontSlot = 0;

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
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(label, &ps);
    RECT client;
    GetClientRect(label, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const std::string text = WindowText(label);
    if (!text.empty()) {
        const HGDIOBJ oldFont =
            LabelFont(label) != nullptr ? SelectObject(dc, LabelFont(label)) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        const UINT format = DT_NOPREFIX | DT_NOCLIP | AlignmentFormat(label);
        const RECT extent = MeasureText(dc, text, format);
        RECT r = client;
        r.top = (client.bottom - extent.bottom) / 2;
        r.bottom = r.top + extent.bottom;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
        if (oldFont != nullptr) {
            SelectObject(dc, oldFont);
        }
    }
    EndPaint(label, &ps);
}

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painted whole in WM_PAINT
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return result;
        }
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
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

HWND CreateLabel(HWND parent, int id, LabelAlignment alignment, int x, int y, int width,
                 int height) {
    RegisterControlClass(LabelClass, LabelProc, sizeof(LONG_PTR));
    return CreateWindowExA(0, LabelClass, "", WS_CHILD | WS_VISIBLE | static_cast<DWORD>(alignment),
                           x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

SIZE LabelTextExtent(HWND label) {
    const std::string text = WindowText(label);
    SIZE size = {0, 0};
    if (text.empty()) {
        return size;
    }
    HDC dc = GetDC(label);
    const HGDIOBJ oldFont =
        LabelFont(label) != nullptr ? SelectObject(dc, LabelFont(label)) : nullptr;
    const RECT r = MeasureText(dc, text, DT_NOPREFIX);
    if (oldFont != nullptr) {
        SelectObject(dc, oldFont);
    }
    ReleaseDC(label, dc);
    size.cx = r.right;
    size.cy = r.bottom;
    return size;
}

}  // namespace tarnix
