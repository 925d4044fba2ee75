// The main window: the top panel with the DDE, interval and log controls, the
// chart between the panels, the hover line and the log status below. It shows
// the readings and what the hourly log, the DDE server and the event log
// report, and passes on what the program as a whole answers: the interval
// chosen, bar clicks and the system menu's "Trend…" (the trend), and a change
// of the regional settings.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Observers.h"
#include "measurement/PollRecord.h"
#include "publish/DdeServer.h"
#include "recording/HourLog.h"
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
        AcknowledgeButtonId,
        DiskLabelId,
    };

    // The "Trend…" item of the window's system menu (system menu commands keep
    // their low four bits clear and stay below the system's own).
    static constexpr UINT TrendMenuCommand = 0x0110;

    // What the window passes on to the program.
    struct Actions {
        // A click on a channel's bar, with or without Ctrl.
        std::function<void(int channel, bool withCtrl)> channelClick;
        // "Trend…" in the system menu.
        std::function<void()> showTrend;
        // An interval set, in seconds: from the command line, or the box's
        // text when "Set" is clicked.
        std::function<void(std::uint32_t seconds)> intervalSet;
        // The user's regional settings changed.
        std::function<void()> regionalSettingsChanged;
        // "Acknowledge" clicked: someone takes on what waits.
        std::function<void()> acknowledge;
    };

    // The registered class name, by which other programs (a second Tarnix in
    // the same folder among them) find the window.
    static constexpr const char* ClassName = "TMainForm";
    static WindowClass Class();

    // Creates the window, centred on the screen and not yet shown, with its
    // controls; the chart writes its readings with decimalSymbol. Everything
    // reports to log; dde is null when DDE could not be started. Every part
    // must outlive the window.
    MainWindow(EventLog& log, HourLog& hourLog, DdeServer* dde, const Observed<char>& decimalSymbol,
               Actions actions);
    ~MainWindow();

    // The event log window, created after this one; the log button shows it.
    void SetLogWindow(LogWindow* logWindow) { logWindow_ = logWindow; }

    // Puts text (the command line's) in the interval box and sets it.
    void SetInterval(const std::string& text);

    // After a poll: the chart shows its readings; after the first, the
    // caption and the "Copy DDE" button say that start-up is done.
    void ShowPoll(const PollRecord& poll);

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
    void ShowStarted();

    void CreateControls();
    void LayOut();
    void LayOutHoverPanel();
    RECT ChartPlace() const;
    void RestoreFocus();
    void ApplyInterval();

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

    // The plant's channel names and sensors for the hover line (they must
    // outlive the window), and the unit it shows.
    void SetChannels(const ChannelNames& names, const Sensors& sensors, TemperatureUnit unit);

    // How many alarms and failures wait to be acknowledged: while any does,
    // the button "Acknowledge (3)" shows beside the alarms, and the taskbar
    // button flashes until the window is brought forward.
    void ShowUnacknowledged(std::size_t count);

    // The room on the data folder's disk ("Disk: room for 5.2 days of rows")
    // beside the feed's state, while it is short; empty hides it.
    void ShowDiskRoom(const std::string& text);

private:
    EventLog& log_;
    HourLog& hourLog_;
    DdeServer* dde_;
    const Observed<char>& decimalSymbol_;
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
    HWND acknowledgeButton_ = nullptr;
    HWND diskLabel_ = nullptr;
    std::size_t unacknowledged_ = 0;
    // The control that had the focus when the window was last deactivated, or
    // that start-up chose while the window could not take the focus.
    HWND focusedControl_ = nullptr;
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
