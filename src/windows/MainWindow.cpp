#include "windows/MainWindow.h"

#include <algorithm>
#include <utility>

#include "common/Exception.h"
#include "measurement/MilliDegrees.h"
#include "parsing/PollInterval.h"
#include "publish/DdeClipboard.h"
#include "windows/Application.h"
#include "windows/Button.h"
#include "windows/Label.h"
#include "windows/Panel.h"
#include "windows/RegionalSettings.h"
#include "windows/WindowText.h"

namespace tarnix {

namespace {

constexpr const char* AppTitle = "Tarnix";

// Outer size at design time; the controls below are placed for it.
constexpr int FormWidth = 809;
constexpr int FormHeight = 428;
constexpr int PanelHeight = 41;

constexpr int LogButtonWidth = 81;
constexpr int LogButtonHeight = 25;
// LogButton keeps this distance from the right edge of the top panel.
constexpr int LogButtonRightMargin = 8;
// Where the alarm summary starts in the top panel: after the interval box.
constexpr int AlarmsLeft = 412;
// Between the feed's state and the log status.
constexpr int FeedStateGap = 16;
constexpr int AcknowledgeButtonWidth = 121;

}  // namespace

WindowClass MainWindow::Class() {
    return WindowClass{ClassName, 0, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
                       LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION))};
}

MainWindow::MainWindow(EventLog& log, HourLog& hourLog, DdeServer* dde,
                       const Observed<char>& decimalSymbol, Actions actions)
    : Window(log),
      log_(log),
      hourLog_(hourLog),
      dde_(dde),
      decimalSymbol_(decimalSymbol),
      actions_(std::move(actions)) {
    const int x = (GetSystemMetrics(SM_CXSCREEN) - FormWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - FormHeight) / 2;
    Create("main window", 0, AppTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, FormWidth,
           FormHeight, nullptr, nullptr);
}

MainWindow::~MainWindow() {
    Destroy();
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            OnCreate();
            return 0;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                LayOut();
            }
            return 0;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam) != WA_INACTIVE);
            return 0;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                switch (LOWORD(wParam)) {
                    case SetIntervalButtonId:
                        OnSetInterval();
                        return 0;
                    case CopyDdeButtonId:
                        OnCopyDdeLink();
                        return 0;
                    case LogButtonId:
                        OnShowLog();
                        return 0;
                    case AcknowledgeButtonId:
                        if (actions_.acknowledge) {
                            actions_.acknowledge();
                        }
                        return 0;
                    case IDOK:
                        OnEnterKey();
                        return 0;
                    default:
                        break;
                }
            }
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == TrendMenuCommand && actions_.showTrend) {
                actions_.showTrend();
                return 0;
            }
            return DefaultHandling(message, wParam, lParam);
        case WM_SETTINGCHANGE:
            OnSettingChange(reinterpret_cast<const char*>(lParam));
            return DefaultHandling(message, wParam, lParam);
        case WM_DESTROY:
            OnDestroy();
            // Closing the program's main window ends the program.
            if (TheApplication().MainWindow() == handle_) {
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefaultHandling(message, wParam, lParam);
    }
}

void MainWindow::CreateControls() {
    RECT client;
    GetClientRect(handle_, &client);
    const int width = client.right;
    const int height = client.bottom;

    topPanel_ = CreatePanel(handle_, TopPanelId, 0, 0, width, PanelHeight);
    // Created in tab order: Tab and Shift+Tab follow the order of creation.
    copyDdeButton_ = CreateButton(topPanel_, CopyDdeButtonId, "Copy DDE",
                                  BS_PUSHBUTTON | WS_DISABLED, 8, 8, 75, 25);
    ddeLinksLabel_ =
        CreateLabel(topPanel_, DdeLinksLabelId, LabelAlignment::Centre, 88, 8, 113, 25);
    intervalLabel_ =
        CreateLabel(topPanel_, IntervalLabelId, LabelAlignment::Centre, 208, 8, 113, 25);
    setIntervalButton_ =
        CreateButton(topPanel_, SetIntervalButtonId, "Set", BS_PUSHBUTTON, 328, 8, 33, 25);
    intervalEdit_ =
        CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", DefaultIntervalText,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 360, 8, 41, 25,
                        topPanel_, ControlMenu(IntervalEditId), GetModuleHandleA(nullptr), nullptr);
    // Placed by LayOut.
    alarmsLabel_ = CreateLabel(topPanel_, AlarmsLabelId, LabelAlignment::Left, 0, 0, 0, 0);
    logButton_ = CreateButton(topPanel_, LogButtonId, "Event Log", BS_PUSHBUTTON,
                              width - LogButtonRightMargin - LogButtonWidth, 8, LogButtonWidth,
                              LogButtonHeight);

    hoverPanel_ = CreatePanel(handle_, HoverPanelId, 0, height - PanelHeight, width, PanelHeight);
    hoverLabel_ = CreateLabel(hoverPanel_, HoverLabelId, LabelAlignment::Centre, 0, 0, 0, 0);
    logStatusLabel_ = CreateLabel(hoverPanel_, LogStatusLabelId, LabelAlignment::Right, 0, 0, 0, 0);
    feedStateLabel_ = CreateLabel(hoverPanel_, FeedStateLabelId, LabelAlignment::Right, 0, 0, 0, 0);
    // Shown while something waits, placed by LayOut.
    acknowledgeButton_ =
        CreateButton(topPanel_, AcknowledgeButtonId, "Acknowledge", BS_PUSHBUTTON, 0, 0, 0, 0);
    ShowWindow(acknowledgeButton_, SW_HIDE);
    diskLabel_ = CreateLabel(hoverPanel_, DiskLabelId, LabelAlignment::Right, 0, 0, 0, 0);

    for (HWND control : {copyDdeButton_, ddeLinksLabel_, intervalLabel_, setIntervalButton_,
                         intervalEdit_, alarmsLabel_, logButton_, hoverLabel_, logStatusLabel_,
                         feedStateLabel_, acknowledgeButton_, diskLabel_}) {
        font_.ApplyTo(control);
    }

    // Lines logged before this moment show in the caption at once.
    logSubscription_ = log_.Subscribe(
        [this](const EventLog& log) { SetWindowTextA(logButton_, log.ButtonCaption().c_str()); });
    statusSubscription_ =
        hourLog_.SubscribeStatus([this](const std::string& text) { ShowLogStatus(text); });
    LayOut();
}

void MainWindow::OnCreate() {
    if (dde_ != nullptr) {
        linksSubscription_ = dde_->Links().Subscribe(
            [this](const DdeLinkCounter& links) { ShowDdeLinks(links.LabelText()); });
    }

    // The chart with its bitmap and font, repainted after every poll. A click
    // on a bar opens the trend.
    try {
        chartWindow_ = std::make_unique<ChartWindow>(handle_, decimalSymbol_, ChartPlace(),
                                                     reporter_, ChartId);
        hoverSubscription_ = chartWindow_->SubscribeHoverLine(
            [this](const std::string& text) { ShowHoverLine(text); });
        chartWindow_->SetOnChannelClick([this](int channel, bool withCtrl) {
            if (actions_.channelClick) {
                actions_.channelClick(channel, withCtrl);
            }
        });
    } catch (const Exception& e) {
        reporter_.Report(e.Message());
    }
    if (HMENU systemMenu = GetSystemMenu(handle_, FALSE)) {
        AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(systemMenu, MF_STRING, TrendMenuCommand, "Trend\x85");
    }
}

RECT MainWindow::ChartPlace() const {
    RECT client;
    GetClientRect(handle_, &client);
    // All the space between the two panels.
    return RECT{0, PanelHeight, client.right,
                std::max<LONG>(PanelHeight, client.bottom - PanelHeight)};
}

void MainWindow::OnDestroy() {
    logSubscription_.End();
    statusSubscription_.End();
    linksSubscription_.End();
    hoverSubscription_.End();
    chartWindow_.reset();
}

void MainWindow::LayOut() {
    RECT client;
    GetClientRect(handle_, &client);
    const int width = client.right;
    const int height = client.bottom;
    MoveWindow(topPanel_, 0, 0, width, PanelHeight, TRUE);
    MoveWindow(logButton_, width - LogButtonRightMargin - LogButtonWidth, 8, LogButtonWidth,
               LogButtonHeight, TRUE);
    // The acknowledge button, while shown, stands left of the log button and
    // the alarm summary ends before it.
    const int acknowledgeRight = width - LogButtonRightMargin - LogButtonWidth - 8;
    MoveWindow(acknowledgeButton_, acknowledgeRight - AcknowledgeButtonWidth, 8,
               AcknowledgeButtonWidth, LogButtonHeight, TRUE);
    const int alarmsRight =
        unacknowledged_ > 0 ? acknowledgeRight - AcknowledgeButtonWidth - 8 : acknowledgeRight;
    MoveWindow(alarmsLabel_, AlarmsLeft, 8, std::max(0, alarmsRight - AlarmsLeft), 25, TRUE);
    MoveWindow(hoverPanel_, 0, height - PanelHeight, width, PanelHeight, TRUE);
    if (chartWindow_ != nullptr) {
        const RECT place = ChartPlace();
        MoveWindow(chartWindow_->Handle(), place.left, place.top, place.right - place.left,
                   place.bottom - place.top, TRUE);
    }
    LayOutHoverPanel();
}

void MainWindow::LayOutHoverPanel() {
    RECT panel;
    GetClientRect(hoverPanel_, &panel);
    // Inside the bevel: the log status on the right as wide as its text, the
    // feed's state before it, the hover line filling the rest.
    const int left = PanelBevelWidth;
    const int top = PanelBevelWidth;
    const int right = panel.right - PanelBevelWidth;
    const int height = panel.bottom - 2 * PanelBevelWidth;
    const int logWidth = LabelTextExtent(logStatusLabel_).cx;
    MoveWindow(logStatusLabel_, right - logWidth, top, logWidth, height, TRUE);
    const int feedWidth = GetWindowTextLengthA(feedStateLabel_) > 0
                              ? LabelTextExtent(feedStateLabel_).cx + FeedStateGap
                              : 0;
    const int feedRight = right - logWidth;
    MoveWindow(feedStateLabel_, feedRight - feedWidth, top, feedWidth, height, TRUE);
    const int diskWidth =
        GetWindowTextLengthA(diskLabel_) > 0 ? LabelTextExtent(diskLabel_).cx + FeedStateGap : 0;
    const int diskRight = feedRight - feedWidth;
    MoveWindow(diskLabel_, diskRight - diskWidth, top, diskWidth, height, TRUE);
    MoveWindow(hoverLabel_, left, top, diskRight - diskWidth - left, height, TRUE);
}

void MainWindow::OnActivate(bool active) {
    if (!active) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(handle_, focus)) {
            focusedControl_ = focus;
        }
    } else if (!IsIconic(handle_)) {
        RestoreFocus();
    }
}

void MainWindow::RestoreFocus() {
    HWND target = focusedControl_;
    if (target == nullptr || !IsWindow(target) || !IsWindowEnabled(target)) {
        target = GetNextDlgTabItem(handle_, nullptr, FALSE);
    }
    if (target != nullptr) {
        SetFocus(target);
    }
}

void MainWindow::OnEnterKey() {
    // Enter on a focused button clicks it, as Space does.
    HWND focus = GetFocus();
    if (focus == copyDdeButton_ || focus == setIntervalButton_ || focus == logButton_) {
        SendMessageA(focus, BM_CLICK, 0, 0);
    }
}

void MainWindow::OnSettingChange(const char* section) {
    if (IsRegionalSettingsChange(section) && actions_.regionalSettingsChanged) {
        actions_.regionalSettingsChanged();
    }
}

void MainWindow::SetInterval(const std::string& text) {
    SetWindowTextA(intervalEdit_, text.c_str());
    ApplyInterval();
}

void MainWindow::ApplyInterval() {
    const std::uint32_t seconds = IntervalSecondsFromText(WindowText(intervalEdit_));
    SetWindowTextA(intervalLabel_, IntervalCaption(seconds).c_str());
    if (actions_.intervalSet) {
        actions_.intervalSet(seconds);
    }
}

void MainWindow::OnSetInterval() {
    try {
        ApplyInterval();
    } catch (const ConvertError& e) {
        TheApplication().ShowException(e);
    }
}

void MainWindow::OnCopyDdeLink() {
    if (dde_ != nullptr) {
        CopyDdeLink(handle_, *dde_, reporter_);
    }
}

void MainWindow::OnShowLog() {
    if (logWindow_ != nullptr) {
        logWindow_->Show();
    }
}

void MainWindow::ShowStarted() {
    SetWindowTextA(handle_, AppTitle);
    EnableWindow(copyDdeButton_, TRUE);
    // A window started minimised or hidden cannot take the focus now; it goes
    // to the button when the window is next activated.
    focusedControl_ = copyDdeButton_;
    if (IsWindowVisible(handle_) && !IsIconic(handle_) && GetActiveWindow() == handle_) {
        SetFocus(copyDdeButton_);
    }
}

void MainWindow::ShowPoll(const PollRecord& poll) {
    // The first poll completes start-up: from then on there is a table to
    // copy a link to.
    if (!IsWindowEnabled(copyDdeButton_)) {
        ShowStarted();
    }
    if (chartWindow_ != nullptr) {
        chartWindow_->Show(ReadingsOf(poll.thousandths));
    }
}

void MainWindow::ShowDdeLinks(const std::string& text) {
    SetWindowTextA(ddeLinksLabel_, text.c_str());
}

void MainWindow::ShowHoverLine(const std::string& text) {
    SetWindowTextA(hoverLabel_, text.c_str());
}

void MainWindow::ShowAlarms(const std::string& text, const std::bitset<ChannelCount>& channels) {
    if (WindowText(alarmsLabel_) != text) {
        SetWindowTextA(alarmsLabel_, text.c_str());
    }
    if (chartWindow_ != nullptr) {
        chartWindow_->SetInAlarm(channels);
    }
}

void MainWindow::ShowUnacknowledged(std::size_t count) {
    const std::size_t before = std::exchange(unacknowledged_, count);
    if (count == before) {
        return;
    }
    SetWindowTextA(acknowledgeButton_, ("Acknowledge (" + std::to_string(count) + ")").c_str());
    ShowWindow(acknowledgeButton_, count > 0 ? SW_SHOWNA : SW_HIDE);
    // Flashed when more come to wait, until the window comes forward; still.
    FLASHWINFO flash = {};
    flash.cbSize = sizeof flash;
    flash.hwnd = handle_;
    flash.dwFlags = count > before ? FLASHW_TRAY | FLASHW_TIMERNOFG : FLASHW_STOP;
    FlashWindowEx(&flash);
    LayOut();
}

void MainWindow::ShowDiskRoom(const std::string& text) {
    if (WindowText(diskLabel_) != text) {
        SetWindowTextA(diskLabel_, text.c_str());
        LayOutHoverPanel();
    }
}

void MainWindow::SetChannels(const ChannelNames& names, const Sensors& sensors,
                             TemperatureUnit unit) {
    if (chartWindow_ != nullptr) {
        chartWindow_->SetChannels(names, sensors);
        chartWindow_->SetTemperatureUnit(unit);
    }
}

void MainWindow::ShowFeedState(const std::string& text) {
    if (WindowText(feedStateLabel_) != text) {
        SetWindowTextA(feedStateLabel_, text.c_str());
        LayOutHoverPanel();
    }
}

void MainWindow::ShowLogStatus(const std::string& text) {
    SetWindowTextA(logStatusLabel_, text.c_str());
    LayOutHoverPanel();
}

}  // namespace tarnix
