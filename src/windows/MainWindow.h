// The main window: the top panel with the DDE, interval and log controls, the
// chart between the panels, the hover line and the log status below. It asks
// the station to poll whenever the poll timer fires, shows what the station
// and the event log report, reads the user's decimal symbol, and passes on
// what the program as a whole answers: bar clicks and the system menu's
// "Trend…" (the trend), and the end of reading the earlier hours.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Observers.h"
#include "station/Station.h"
#include "windows/ChartWindow.h"
#include "windows/EventLog.h"
#include "windows/LogWindow.h"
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
        FeedStateLabelId,
        AlarmsLabelId,
    };

    // The "Trend…" item of the window's system menu (system menu commands keep
    // their low four bits clear and stay below the system's own).
    static constexpr UINT TrendMenuCommand = 0x0110;

    // Posted to the window when the earlier hours' files have been read.
    static constexpr UINT HistoryReadMessage = WM_APP + 1;
    // Posted to the window from the board's thread when it has an answer.
    static constexpr UINT BoardAnswerMessage = WM_APP + 2;

    // What the window passes on to the program.
    struct Actions {
        // A click on a channel's bar, with or without Ctrl.
        std::function<void(int channel, bool withCtrl)> channelClick;
        // "Trend…" in the system menu.
        std::function<void()> showTrend;
        // HistoryReadMessage arrived.
        std::function<void()> historyRead;
        // Every two seconds while polling, whatever the poll interval.
        std::function<void()> lookAround;
    };

    // The registered class name, by which other programs (a second Tarnix in
    // the same folder among them) find the window.
    static constexpr const char* ClassName = "TMainForm";
    static WindowClass Class();

    // Creates the window, centred on the screen and not yet shown, with its
    // controls; the command-line arguments (the program's name not among them)
    // set the interval, and the user's decimal symbol goes into decimalSymbol.
    // Everything reports to log. The station, the log and the symbol must
    // outlive the window.
    MainWindow(const std::vector<std::string>& arguments, Station& station, EventLog& log,
               Observed<char>& decimalSymbol, Actions actions);
    ~MainWindow();

    // The event log window, created after this one; the log button shows it.
    void SetLogWindow(LogWindow* logWindow) { logWindow_ = logWindow; }

    // Start-up, once the station has started: the poll timer.
    void StartPolling();

    // After a poll: the chart shows its readings; after the first, the
    // caption and the "Copy DDE" button say that start-up is done.
    void ShowPoll();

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
    void OnBoardAnswer();
    void ShowStarted();
    // Sets the poll timer to fire when the station's next poll is due.
    void ArmPollTimer();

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

public:
    // The historian feed's state ("Historian: OK"), beside the log status;
    // nothing is shown while the feed is off.
    void ShowFeedState(const std::string& text);

    // "Alarms: 2 (#17, #40)" in the top panel (nothing without limits), and
    // the channels in alarm drawn so in the chart at its next redraw.
    void ShowAlarms(const std::string& text, const std::bitset<ChannelCount>& channels);

    // The plant's channel names for the hover line; they must outlive the
    // window.
    void SetChannelNames(const ChannelNames& names);

private:
    Station& station_;
    EventLog& log_;
    Observed<char>& decimalSymbol_;
    Actions actions_;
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
    HWND feedStateLabel_ = nullptr;
    HWND alarmsLabel_ = nullptr;
    // The control that had the focus when the window was last deactivated, or
    // that start-up chose while the window could not take the focus.
    HWND focusedControl_ = nullptr;
    // The poll timer runs from start-up on.
    bool polling_ = false;
    // Missing when it could not be created; the event log says why and the
    // rest of the program goes on without it.
    std::unique_ptr<ChartWindow> chartWindow_;
    LogWindow* logWindow_ = nullptr;
    // What the window observes, ended when it goes.
    Subscription logSubscription_;
    Subscription statusSubscription_;
    Subscription linksSubscription_;
    Subscription hoverSubscription_;
};

}  // namespace tarnix
