// The main window: the top panel with the DDE, interval and log controls, the
// chart between the panels, the hover line and the log status below. It makes
// the station, starts it on the first idle moment, asks it to poll whenever
// the poll timer fires, and shows what it and the event log report.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "station/Station.h"
#include "windows/ChartWindow.h"
#include "windows/EventLog.h"
#include "windows/HistoryReading.h"
#include "windows/LogWindow.h"
#include "windows/Timer.h"
#include "windows/TrendWindow.h"
#include "windows/UiFont.h"
#include "windows/Window.h"

namespace tarnix {

class MainWindow : public Window<MainWindow> {
public:
    // Control ids, by which the controls are found inside their panels. None
    // is IDOK or IDCANCEL, which the dialog keys send.
    enum ControlId : int {
        TopPanelId = 100,
        CopyDdeButtonId,
        DdeLinksLabelId,
        IntervalLabelId,
        SetIntervalButtonId,
        IntervalEditId,
        LogButtonId,
        ChartId,
        HoverPanelId,
        HoverLabelId,
        LogStatusLabelId,
    };

    // The "Trend…" item of the window's system menu (system menu commands keep
    // their low four bits clear and stay below the system's own).
    static constexpr UINT TrendMenuCommand = 0x0110;

    // Posted by the worker thread when the hourly files have been read.
    static constexpr UINT HistoryReadMessage = WM_APP + 1;

    // The registered class name, by which other programs (a second Tarnix in
    // the same folder among them) find the window.
    static constexpr const char* ClassName = "TMainForm";
    static WindowClass Class();

    // Creates the window, centred on the screen and not yet shown, with the
    // station and the controls; the command-line arguments (the program's
    // name not among them) set the interval. Everything reports to log, which
    // must outlive the window.
    MainWindow(std::vector<std::string> arguments, EventLog& log);
    ~MainWindow();

    // The event log window, created after this one; start-up sets its caption
    // and the log button shows it.
    void SetLogWindow(LogWindow* logWindow) { logWindow_ = logWindow; }

    Station& OwnStation() { return station_; }

    // The trend window, once a bar click or the system menu has opened it.
    TrendWindow* Trend() { return trendWindow_.get(); }

private:
    friend class Window<MainWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void OnCreate();
    void OnDestroy();
    void OnActivate(bool active);
    void OnSettingChange(const char* section);
    void OnEnterKey();
    void OnSetInterval();
    void OnCopyDdeLink();
    void OnShowLog();
    void OnPollTimer();
    void OnChannelClick(int channel, bool withCtrl);
    void OnShowTrend();
    void OnHistoryRead();
    // The trend window, made on first use; null when it cannot be made (the
    // event log says why).
    TrendWindow* EnsureTrend();
    void OnFirstIdle();
    void StartUp();

    void CreateControls();
    void LayOut();
    void LayOutHoverPanel();
    RECT ChartPlace() const;
    void RestoreFocus();
    void ApplyInterval();
    void ApplyRegionalSettings();

    void ShowDdeLinks(const std::string& text);
    void ShowHoverLine(const std::string& text);
    void ShowLogStatus(const std::string& text);

    std::vector<std::string> arguments_;
    EventLog& log_;
    Station station_;
    UiFont font_;
    HWND topPanel_ = nullptr;
    HWND copyDdeButton_ = nullptr;
    HWND ddeLinksLabel_ = nullptr;
    HWND intervalLabel_ = nullptr;
    HWND setIntervalButton_ = nullptr;
    HWND intervalEdit_ = nullptr;
    HWND logButton_ = nullptr;
    HWND hoverPanel_ = nullptr;
    HWND hoverLabel_ = nullptr;
    HWND logStatusLabel_ = nullptr;
    // The control that had the focus when the window was last deactivated, or
    // that start-up chose while the window could not take the focus.
    HWND focusedControl_ = nullptr;
    Timer pollTimer_;
    // Missing when it could not be created; the event log says why and the
    // rest of the program goes on without it.
    std::unique_ptr<ChartWindow> chartWindow_;
    LogWindow* logWindow_ = nullptr;
    std::unique_ptr<TrendWindow> trendWindow_;
    // The earlier hours' files being read, from start-up until handed over.
    std::unique_ptr<HistoryReading> historyReading_;
    // What the window observes; it unsubscribes all of them when it goes.
    int logSubscription_ = 0;
    int statusSubscription_ = 0;
    int pollSubscription_ = 0;
    int linksSubscription_ = 0;
};

}  // namespace tarnix
