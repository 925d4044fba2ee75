#include "windows/LogWindow.h"

#include <algorithm>

#include "common/GdiOwners.h"
#include "recording/CsvText.h"

namespace tarnix {

namespace {

constexpr char DefaultCaption[] = "Tarnix - Log";
constexpr int LogListId = 1;

}  // namespace

WindowClass LogWindow::Class() {
    return WindowClass{"TLogForm", 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)};
}

LogWindow::LogWindow(HWND owner, EventLog& log) : Window(log), log_(log) {
    Create("event log window", 0, DefaultCaption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
           Width, Height, owner, nullptr);
    subscription_ = log_.Subscribe([this](const EventLog& changed) { LogChanged(changed); });
}

LogWindow::~LogWindow() {
    subscription_.End();
    Destroy();
}

void LogWindow::SetOwner(HWND owner) {
    // A top-level window keeps its owner here; SetParent would make it a child.
    SetWindowLongPtrA(handle_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

void LogWindow::SetCaption(const std::string& caption) {
    SetWindowTextA(handle_, caption.c_str());
}

void LogWindow::Show() {
    if (handle_ == nullptr || IsWindowVisible(handle_)) {
        return;
    }
    CentreOverOwner();
    ShowWindow(handle_, SW_SHOW);
}

void LogWindow::CentreOverOwner() {
    RECT self;
    GetWindowRect(handle_, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;

    const HWND owner = GetWindow(handle_, GW_OWNER);
    RECT over;
    if (owner != nullptr && !IsIconic(owner)) {
        GetWindowRect(owner, &over);
    } else {
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        GetMonitorInfoA(
            MonitorFromWindow(owner != nullptr ? owner : handle_, MONITOR_DEFAULTTOPRIMARY), &info);
        over = info.rcWork;
    }
    int left = over.left + (over.right - over.left - width) / 2;
    int top = over.top + (over.bottom - over.top - height) / 2;

    // Kept on the owner's screen, with its caption reachable.
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromRect(&over, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& work = info.rcWork;
    left = std::max<int>(work.left, std::min<int>(left, work.right - width));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT LogWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            list_ = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP |
                                        LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                    0, 0, 0, 0, handle_, reinterpret_cast<HMENU>(LogListId),
                                    GetModuleHandleA(nullptr), nullptr);
            if (list_ == nullptr) {
                return -1;
            }
            // The font first: setting it resets the item height.
            font_.ApplyTo(list_);
            SendMessageA(list_, LB_SETITEMHEIGHT, 0, ItemHeight);
            LayOut();
            return 0;
        }
        case WM_SIZE:
            LayOut();
            return 0;
        case WM_SETFOCUS:
            SetFocus(list_);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == LogListId && HIWORD(wParam) == LBN_SELCHANGE) {
                OnSelectionChange();
                return 0;
            }
            break;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_NCDESTROY:
            // The owner's end takes an owned window with it.
            list_ = nullptr;
            break;
    }
    return DefaultHandling(message, wParam, lParam);
}

void LogWindow::LayOut() {
    RECT client;
    GetClientRect(handle_, &client);
    MoveWindow(list_, 0, 0, client.right, client.bottom, TRUE);
}

void LogWindow::OnClose() {
    // Closing only hides: the lines stay for the next time it is shown.
    ShowWindow(handle_, SW_HIDE);
}

void LogWindow::OnSelectionChange() {
    log_.Select(static_cast<int>(SendMessageA(list_, LB_GETCURSEL, 0, 0)));
}

std::string LogWindow::ShownLine(const LocalTime& time, const std::string& line) {
    // A log without a clock (a test's) has no times to show.
    if (time == LocalTime{}) {
        return line;
    }
    return CsvTimeText(time) + "  " + line;
}

void LogWindow::WidenFor(const std::string& shown) {
    // The list scrolls sideways to the end of its longest line: no line is cut.
    const WindowDc dc(list_);
    const SelectedObject font(dc.Get(), font_.Handle());
    SIZE size{};
    GetTextExtentPoint32A(dc.Get(), shown.c_str(), static_cast<int>(shown.size()), &size);
    const int wanted = size.cx + 2 * GetSystemMetrics(SM_CXEDGE) + 4;
    if (wanted > widest_) {
        widest_ = wanted;
        SendMessageA(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_), 0);
    }
}

void LogWindow::LogChanged(const EventLog& log) {
    if (list_ == nullptr) {
        return;
    }
    const auto& lines = log.Lines();
    // Append what is new since the list was last in step, then drop from the
    // top what the log dropped, so the user's scroll position is kept.
    const std::uint64_t fresh =
        std::min<std::uint64_t>(log.LinesAdded() - linesShown_, lines.size());
    for (std::size_t i = lines.size() - static_cast<std::size_t>(fresh); i < lines.size(); ++i) {
        const std::string shown = ShownLine(log.Times()[i], lines[i]);
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        WidenFor(shown);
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
