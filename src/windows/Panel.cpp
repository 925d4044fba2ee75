#include "windows/Panel.h"

#include <optional>

#include "common/GdiOwners.h"
#include "windows/Window.h"

namespace tarnix {

namespace {

constexpr WindowClass PanelClass{"TarnixPanel"};

std::optional<LRESULT> HandlePanelMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_PAINT: {
            const PaintDc dc(hwnd);
            RECT r;
            GetClientRect(hwnd, &r);
            DrawEdge(dc.Get(), &r, BDR_RAISEDINNER, BF_RECT);
            return 0;
        }
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            return SendMessageA(GetParent(hwnd), message, wParam, lParam);
        case WM_SIZE:
            // The bevel lies along the edges: all of it is drawn afresh.
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        default:
            return std::nullopt;
    }
}

}  // namespace

HWND CreatePanel(HWND parent, int id, int x, int y, int width, int height) {
    RegisterWindowClass(PanelClass, ControlProc<HandlePanelMessage>, "panel");
    // CONTROLPARENT: Tab and Shift+Tab walk into the panel's controls.
    return CreateWindowExA(WS_EX_CONTROLPARENT, PanelClass.name, "",
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, x, y, width,
                           height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

}  // namespace tarnix
