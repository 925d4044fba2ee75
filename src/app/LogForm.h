// The event log window (Win32 edge): a list box showing the event log's lines,
// kept in step with the log model, shown centred over its owner on request and
// only hidden when closed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "app/EventLog.h"

namespace tarnix {

class LogForm {
public:
    // Creates the window hidden, owned by owner (may be null and set later),
    // holding every line the log already has and following it from then on.
    // The log must outlive the form.
    explicit LogForm(HWND owner = nullptr, EventLog& log = TheEventLog());
    ~LogForm();

    LogForm(const LogForm&) = delete;
    LogForm& operator=(const LogForm&) = delete;

    // The window the form is shown centred over and stays above.
    void SetOwner(HWND owner);

    // The log button's action: makes the window visible, centred over its
    // owner (over the screen without one). A window already visible is left
    // where it is, neither raised nor activated.
    void Show();

    void SetCaption(const std::string& caption);

    HWND Handle() const { return hwnd_; }
    HWND LogList() const { return list_; }

    static constexpr int Width = 265;  // outer size at design time
    static constexpr int Height = 412;
    static constexpr int ItemHeight = 13;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void FormResize();
    void FormClose();
    void LogListSelChange();
    void LogChanged(const EventLog& log);
    void CentreOverOwner();

    EventLog& log_;
    HWND hwnd_ = nullptr;
    HWND list_ = nullptr;
    HFONT font_ = nullptr;
    int subscription_ = 0;
    std::uint64_t linesShown_ = 0;  // the log's LinesAdded when last in step
};

}  // namespace tarnix
