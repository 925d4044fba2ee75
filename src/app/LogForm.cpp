/*
 * Shows the event log in a window of its own, filled by one list box. The constructor creates the
 * window, whose WM_CREATE creates the list, and then subscribes to the log; later changes arrive
 * in LogChanged, which adds and removes list lines to match. A selection made in the list goes the
 * other way, to the log. WindowProc finds the form in the window's user data and passes messages
 * on to HandleMessage. Once the window is gone hwnd_ and list_ are null, which the destructor,
 * Show and LogChanged check.
 */
#include "app/LogForm.h"

#include <algorithm>

#include "common/Exception.h"

namespace tarnix {

namespace {

constexpr char ClassName[] = "TLogForm";
constexpr char DefaultCaption[] = "Tarnix - Log";
constexpr int LogListId = 1;

void RegisterLogFormClass(WNDPROC proc) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // A system colour goes in as its index plus one, so that index 0 is not taken for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = ClassName;
    // A second form in the same process finds the class already there.
    if (RegisterClassExA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw Exception("Cannot register the event log window class", "EOSError");
    }
}

}  // namespace

// The font comes first because WM_CREATE, which runs inside CreateWindowExA, already hands it to
// the list. Subscribing comes last, when there is a list to take the lines.
LogForm::LogForm(HWND owner, EventLog& log) : log_(log) {
    RegisterLogFormClass(&LogForm::WindowProc);
    font_ = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    hwnd_ = CreateWindowExA(0, ClassName, DefaultCaption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, Width, Height, owner, nullptr, GetModuleHandleA(nullptr),
                            this);
    // A -1 returned from WM_CREATE ends here too, as CreateWindowExA then gives null. The
    // destructor does not run after a throw, so the font is freed here.
    if (hwnd_ == nullptr) {
        DeleteObject(font_);
        throw Exception("Cannot create the event log window", "EOSError");
    }
    subscription_ = log_.Subscribe([this](const EventLog& changed) { LogChanged(changed); });
}

// Unsubscribing first keeps a log change from reaching a form that is half taken down.
LogForm::~LogForm() {
    log_.Unsubscribe(subscription_);
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
}

void LogForm::SetOwner(HWND owner) {
    // A top-level window keeps its owner here; SetParent would make it a child.
    SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

void LogForm::SetCaption(const std::string& caption) {
    SetWindowTextA(hwnd_, caption.c_str());
}

void LogForm::Show() {
    if (hwnd_ == nullptr || IsWindowVisible(hwnd_)) {
        return;
    }
    CentreOverOwner();
    ShowWindow(hwnd_, SW_SHOW);
}

void LogForm::CentreOverOwner() {
    RECT self;
    GetWindowRect(hwnd_, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;

    const HWND owner = GetWindow(hwnd_, GW_OWNER);
    RECT over;
    // Windows parks a minimised window off the screen, so the work area of its monitor stands in
    // for its rectangle.
    if (owner != nullptr && !IsIconic(owner)) {
        GetWindowRect(owner, &over);
    } else {
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        GetMonitorInfoA(
            MonitorFromWindow(owner != nullptr ? owner : hwnd_, MONITOR_DEFAULTTOPRIMARY), &info);
        over = info.rcWork;
    }
    // An owner 809 wide at 100 and a form 265 wide give 100 + (809 - 265) / 2 = 372.
    int left = over.left + (over.right - over.left - width) / 2;
    int top = over.top + (over.bottom - over.top - height) / 2;

    // Kept on the owner's screen, with its caption reachable.
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromRect(&over, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& work = info.rcWork;
    // The far limit is applied first, so a form larger than the work area ends up at its left and
    // top edges. With a work area from 0 to 1920, a left of 2072 becomes 1920 - 265 = 1655.
    left = std::max<int>(work.left, std::min<int>(left, work.right - width));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK LogForm::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LogForm* form = nullptr;
    if (message == WM_NCCREATE) {
        form = static_cast<LogForm*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        // Set here because WM_CREATE needs it before CreateWindowExA has returned to the
        // constructor.
        form->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    } else {
        form = reinterpret_cast<LogForm*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }
    if (form == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT LogForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            list_ = CreateWindowExA(
                WS_EX_CLIENTEDGE, "LISTBOX", "",
                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(LogListId), GetModuleHandleA(nullptr),
                nullptr);
            if (list_ == nullptr) {
                return -1;
            }
            // The font first: setting it resets the item height.
            SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
            SendMessageA(list_, LB_SETITEMHEIGHT, 0, ItemHeight);
            FormResize();
            return 0;
        }
        case WM_SIZE:
            FormResize();
            return 0;
        case WM_SETFOCUS:
            SetFocus(list_);
            return 0;
        case WM_COMMAND:
            // LB_SETCURSEL sends no LBN_SELCHANGE, so a selection set by LogChanged does not come
            // back through here.
            if (LOWORD(wParam) == LogListId && HIWORD(wParam) == LBN_SELCHANGE) {
                LogListSelChange();
                return 0;
            }
            break;
        // Must not fall through to DefWindowProcA, which would destroy the window.
        case WM_CLOSE:
            FormClose();
            return 0;
        case WM_NCDESTROY: {
            // The owner's end takes an owned window with it.
            SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
            const HWND hwnd = hwnd_;
            hwnd_ = nullptr;
            list_ = nullptr;
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

void LogForm::FormResize() {
    RECT client;
    GetClientRect(hwnd_, &client);
    MoveWindow(list_, 0, 0, client.right, client.bottom, TRUE);
}

void LogForm::FormClose() {
    // Closing only hides: the lines stay for the next time it is shown.
    ShowWindow(hwnd_, SW_HIDE);
}

// Without a selection LB_GETCURSEL gives LB_ERR, which is -1, and that is passed on as it is.
void LogForm::LogListSelChange() {
    log_.Select(static_cast<int>(SendMessageA(list_, LB_GETCURSEL, 0, 0)));
}

void LogForm::LogChanged(const EventLog& log) {
    if (list_ == nullptr) {
        return;
    }
    const auto& lines = log.Lines();
    // Append what is new since the list was last in step, then drop from the
    // top what the log dropped, so the user's scroll position is kept.
    const std::uint64_t fresh =
        std::min<std::uint64_t>(log.LinesAdded() - linesShown_, lines.size());
    for (std::size_t i = lines.size() - static_cast<std::size_t>(fresh); i < lines.size(); ++i) {
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines[i].c_str()));
    }
    while (SendMessageA(list_, LB_GETCOUNT, 0, 0) > static_cast<LRESULT>(lines.size())) {
        SendMessageA(list_, LB_DELETESTRING, 0, 0);
    }
    linesShown_ = log.LinesAdded();
    // Moving the selection scrolls it into view; a kept selection stays put.
    if (SendMessageA(list_, LB_GETCURSEL, 0, 0) != log.Selected()) {
        SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(log.Selected()), 0);
    }
}

}  // namespace tarnix
