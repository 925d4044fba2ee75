#include "windows/Application.h"

#include "common/Exception.h"

namespace tarnix {

void Application::AddDialogKeysWindow(HWND window) {
    dialogKeysWindows_.push_back(window);
}

void Application::RemoveDialogKeysWindow(HWND window) {
    std::erase(dialogKeysWindows_, window);
}

HWND Application::DialogKeysWindowOf(const MSG& msg) const {
    const auto isFor = [&msg](HWND window) {
        return window != nullptr && IsWindow(window) &&
               (msg.hwnd == window || IsChild(window, msg.hwnd));
    };
    if (isFor(mainWindow_)) {
        return mainWindow_;
    }
    for (HWND window : dialogKeysWindows_) {
        if (isFor(window)) {
            return window;
        }
    }
    return nullptr;
}

namespace {

// Page Up and Page Down on a button of a window go to the window itself (the
// trend steps a span back or forth); boxes and lists keep them for their own.
bool IsPageKeyForWindow(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_PRIOR && msg.wParam != VK_NEXT)) {
        return false;
    }
    char className[32] = {};
    GetClassNameA(msg.hwnd, className, sizeof className);
    return lstrcmpiA(className, "Button") == 0;
}

}  // namespace

bool Application::Dispatch(MSG& msg) {
    if (msg.message == WM_QUIT) {
        return true;
    }
    if (const HWND window = DialogKeysWindowOf(msg); window != nullptr) {
        if (IsPageKeyForWindow(msg)) {
            SendMessageA(window, msg.message, msg.wParam, msg.lParam);
            return false;
        }
        if (IsDialogMessageA(window, &msg)) {
            return false;
        }
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return false;
}

void Application::Idle() {
    if (onIdle_) {
        // A copy: the hook may unhook itself while it runs.
        const std::function<void()> hook = onIdle_;
        hook();
    }
}

int Application::Run() {
    MSG msg;
    for (;;) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (Dispatch(msg)) {
                return static_cast<int>(msg.wParam);
            }
        }
        Idle();
        // Then wait for the next message, whatever the hook left in the queue.
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            return got == 0 ? static_cast<int>(msg.wParam) : 1;
        }
        if (Dispatch(msg)) {
            return static_cast<int>(msg.wParam);
        }
    }
}

void Application::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (Dispatch(msg)) {
            // Leave the quit for the loop that owns it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
    }
    Idle();
}

void Application::ShowException(const Exception& e) {
    const std::string text = e.Message() + ".";
    MessageBoxA(mainWindow_, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

Application& TheApplication() {
    static Application application;
    return application;
}

}  // namespace tarnix
