// The application object: its title, the idle hook that start-up waits on, the
// message loop, and the one error box.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace tarnix {

class Exception;

class Application {
public:
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // Run once each time the message queue has been emptied, until unhooked
    // (set to nothing), which the hook may do itself. The hook lets no
    // exception out.
    void SetOnIdle(std::function<void()> hook) { onIdle_ = std::move(hook); }
    bool HasIdleHook() const { return static_cast<bool>(onIdle_); }

    // The main window; the loop handles its dialog keys (Tab, Shift+Tab).
    void SetMainWindow(HWND window) { mainWindow_ = window; }
    HWND MainWindow() const { return mainWindow_; }

    // Another top-level window whose dialog keys (Tab, Shift+Tab, the arrows
    // in a group of buttons) the loop handles while it exists; Page Up and
    // Page Down on its buttons go to the window itself.
    void AddDialogKeysWindow(HWND window);
    void RemoveDialogKeysWindow(HWND window);

    // Handles messages, and the idle hook between them, until WM_QUIT; its code
    // is the result.
    int Run();

    // Handles every message waiting now, then runs the idle hook once.
    void ProcessMessages();

    // The one error box of the program: the message with a full stop, in a box
    // captioned with the title, owned by the main window.
    void ShowException(const Exception& e);

private:
    // True when the message was WM_QUIT.
    bool Dispatch(MSG& msg);
    // The main window or another window added for its dialog keys that msg is
    // for (the window or one of its controls), or null.
    HWND DialogKeysWindowOf(const MSG& msg) const;
    void Idle();

    std::string title_;
    std::function<void()> onIdle_;
    HWND mainWindow_ = nullptr;
    std::vector<HWND> dialogKeysWindows_;
};

Application& TheApplication();

}  // namespace tarnix
