// The event log window (Win32 edge): a list box showing the event log's lines,
// kept in step with the log model, shown centred over its owner on request and
// only hidden when closed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "windows/EventLog.h"
#include "windows/UiFont.h"
#include "windows/Window.h"

namespace tarnix {

class LogWindow : public Window<LogWindow> {
public:
    static WindowClass Class();

    // Creates the window hidden, owned by owner (may be null and set later),
    // holding every line of log and following it from then on; an exception in
    // its handlers is reported to the log too. The log must outlive the window.
    LogWindow(HWND owner, EventLog& log);
    ~LogWindow();

    // The window the form is shown centred over and stays above.
    void SetOwner(HWND owner);

    // The log button's action: makes the window visible, centred over its
    // owner (over the screen without one). A window already visible is left
    // where it is, neither raised nor activated.
    void Show();

    void SetCaption(const std::string& caption);

    HWND LogList() const { return list_; }

    static constexpr int Width = 265;  // outer size at design time
    static constexpr int Height = 412;
    static constexpr int ItemHeight = 13;

private:
    friend class Window<LogWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void LayOut();
    void OnClose();
    void OnSelectionChange();
    void LogChanged(const EventLog& log);
    // "09:15:02  Reinitialized.": the line as the list shows it.
    static std::string ShownLine(const LocalTime& time, const std::string& line);
    // Lets the list scroll sideways to the end of shown.
    void WidenFor(const std::string& shown);
    void CentreOverOwner();

    EventLog& log_;
    UiFont font_;
    HWND list_ = nullptr;
    Subscription subscription_;
    std::uint64_t linesShown_ = 0;  // the log's LinesAdded when last in step
    int widest_ = 0;                // the list's horizontal extent, in pixels
};

}  // namespace tarnix
