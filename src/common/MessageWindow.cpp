#include "common/MessageWindow.h"

#include <exception>
#include <string>
#include <utility>

#include "common/Exception.h"
#include "common/WindowClass.h"

namespace tarnix {

MessageWindow::MessageWindow(Reporter& reporter, Handler handler)
    : reporter_(reporter), handler_(std::move(handler)) {
    RegisterWindowClass(WindowClass{"TarnixMessageWindow"}, Procedure, "message window");
    handle_ = CreateWindowExA(0, "TarnixMessageWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), this);
    if (handle_ == nullptr) {
        throw Exception("Cannot create a message window: error " + std::to_string(GetLastError()));
    }
}

MessageWindow::~MessageWindow() {
    DestroyWindow(handle_);
}

LRESULT CALLBACK MessageWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr || message == WM_NCCREATE || message == WM_CREATE ||
        message == WM_DESTROY || message == WM_NCDESTROY) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    try {
        self->handler_(message, wParam, lParam);
    } catch (const std::exception& e) {
        self->reporter_.Report(e.what());
    }
    return 0;
}

}  // namespace tarnix
