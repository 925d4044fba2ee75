// A hidden, message-only window on the thread that makes it: what the program
// does on that thread after a timer or at another thread's word arrives there
// as a message to it. No exception from the handler reaches the system: it is
// reported.
#pragma once

#include <windows.h>

#include <functional>

#include "common/Reporter.h"

namespace tarnix {

class MessageWindow {
public:
    using Handler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    // handler gets every message but the window's own making and ending;
    // raises Exception when the window cannot be made. The reporter must
    // outlive the window.
    MessageWindow(Reporter& reporter, Handler handler);
    ~MessageWindow();

    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND Handle() const { return handle_; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    Reporter& reporter_;
    Handler handler_;
    HWND handle_ = nullptr;
};

}  // namespace tarnix
