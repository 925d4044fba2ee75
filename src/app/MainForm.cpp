/*
 * Runs the main window, from creating its controls to polling the board and passing the results
 * on. WM_CREATE builds the controls and then runs FormCreate, which sets up the DDE server, the
 * chart and the interval and leaves StartUp to the first idle moment. StartUp opens the device and
 * the hour log, starts the timer and makes the first poll; WM_TIMER makes the later ones. A poll
 * works on readings_ and reaches the board, log, DDE server and chart through the PollPorts
 * overrides. FormDestroy undoes the callbacks, the timer, the chart and the font while the window
 * still exists.
 */
#include "app/MainForm.h"

#include <algorithm>

#include "app/Application.h"
#include "app/Clock.h"
#include "app/CommandLine.h"
#include "app/EventLog.h"
#include "app/Label.h"
#include "app/Panel.h"
#include "app/PollInterval.h"
#include "app/RegionalSettings.h"
#include "common/Exception.h"
#include "measurement/FormatReading.h"
#include "publish/DdeClipboard.h"
#include "publish/DdeNames.h"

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

constexpr UINT_PTR PollTimeId = 1;

// The buffer has room for the terminating null, and the resize to the count GetWindowTextA returns
// cuts it off again: "15" takes a buffer of 3 and comes back with length 2. An empty window text
// gives an empty string.
std::string WindowText(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// For a child window, CreateWindowExA takes the control's id in its menu parameter.
HMENU ControlMenu(int id) {
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

HWND CreateButton(HWND parent, int id, const char* caption, int x, int y, int width, int height,
                  bool enabled) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON |
                        (enabled ? 0 : static_cast<DWORD>(WS_DISABLED));
    return CreateWindowExA(0, "BUTTON", caption, style, x, y, width, height, parent,
                           ControlMenu(id), GetModuleHandleA(nullptr), nullptr);
}

// Does nothing when the class is already registered. If registration fails, no window can be
// created and the constructor throws.
void RegisterMainFormClass(WNDPROC windowProc) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    if (GetClassInfoA(instance, TMainForm::ClassName, &wc)) {
        return;
    }
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = TMainForm::ClassName;
    RegisterClassA(&wc);
}

}  // namespace

// CreateWindowExA's result is not needed: WindowProc sets handle_ at WM_NCCREATE and clears it at
// WM_NCDESTROY, so a window that failed part way leaves it null. CreateControls and FormCreate
// have run by the time the call returns, which is why the members they use are initialised before
// it.
TMainForm::TMainForm(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)),
      pollTime_(PollTimeId, IntervalMilliseconds(DefaultIntervalSeconds)),
      readings_(NoReadings()) {
    RegisterMainFormClass(WindowProc);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - FormWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - FormHeight) / 2;
    CreateWindowExA(0, ClassName, AppTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, FormWidth,
                    FormHeight, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    if (handle_ == nullptr) {
        throw Exception("Cannot create the main window");
    }
}

// DestroyWindow sends WM_DESTROY before it returns, so FormDestroy still finds the members alive.
// After the user has closed the window, handle_ is already null.
TMainForm::~TMainForm() {
    if (handle_ != nullptr) {
        DestroyWindow(handle_);
    }
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            FormCreate();
            return 0;
        case WM_SIZE:
            // A minimised window has an empty client area, so the controls keep their last layout.
            if (wParam != SIZE_MINIMIZED) {
                FormResize();
            }
            return 0;
        case WM_ACTIVATE:
            FormActivate(LOWORD(wParam) != WA_INACTIVE);
            return 0;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        case WM_COMMAND:
            // BN_CLICKED is 0, so the IDOK command that the Enter key sends, with a high word of
            // 0, passes this test as well.
            if (HIWORD(wParam) == BN_CLICKED) {
                switch (LOWORD(wParam)) {
                    case SetIntervalButtonId:
                        SetIntervalButtonClick();
                        return 0;
                    case CopyDDEButtonId:
                        CopyDDEButtonClick();
                        return 0;
                    case LogButtonId:
                        LogButtonClick();
                        return 0;
                    case IDOK:
                        DialogDefault();
                        return 0;
                    default:
                        break;
                }
            }
            return 0;
        case WM_TIMER:
            if (wParam == pollTime_.Id() && pollTime_.Elapsed()) {
                PollTimeTimer();
            }
            return 0;
        case WM_SETTINGCHANGE:
            SettingChange(reinterpret_cast<const char*>(lParam));
            return DefWindowProcA(handle_, message, wParam, lParam);
        case WM_DESTROY:
            // WM_DESTROY reaches a window before its children are destroyed, so the controls still
            // exist during FormDestroy.
            FormDestroy();
            // Closing the program's main window ends the program.
            if (TheApplication().MainWindow() == handle_) {
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProcA(handle_, message, wParam, lParam);
    }
}

void TMainForm::CreateControls() {
    font_ = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    RECT client;
    GetClientRect(handle_, &client);
    const int width = client.right;
    const int height = client.bottom;

    panel1_ = CreatePanel(handle_, Panel1Id, 0, 0, width, PanelHeight);
    // Created in tab order: Tab and Shift+Tab follow the order of creation.
    copyDDEButton_ = CreateButton(panel1_, CopyDDEButtonId, "Copy DDE", 8, 8, 75, 25, false);
    ddeLabel_ = CreateLabel(panel1_, DDELabelId, LabelAlignment::Centre, 88, 8, 113, 25);
    intervalLabel_ = CreateLabel(panel1_, IntervalLabelId, LabelAlignment::Centre, 208, 8, 113, 25);
    setIntervalButton_ = CreateButton(panel1_, SetIntervalButtonId, "Set", 328, 8, 33, 25, true);
    intervalEdit_ =
        CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", DefaultIntervalText,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 360, 8, 41, 25,
                        panel1_, ControlMenu(IntervalEditId), GetModuleHandleA(nullptr), nullptr);
    logButton_ = CreateButton(panel1_, LogButtonId, "Event Log",
                              width - LogButtonRightMargin - LogButtonWidth, 8, LogButtonWidth,
                              LogButtonHeight, true);

    hoverPanel_ = CreatePanel(handle_, HoverPanelId, 0, height - PanelHeight, width, PanelHeight);
    // Both labels start without a size; LayoutHoverPanel places them through the FormResize call
    // at the end.
    hoverLabel_ = CreateLabel(hoverPanel_, HoverLabelId, LabelAlignment::Centre, 0, 0, 0, 0);
    logLabel_ = CreateLabel(hoverPanel_, LogLabelId, LabelAlignment::Right, 0, 0, 0, 0);

    for (HWND control : {copyDDEButton_, ddeLabel_, intervalLabel_, setIntervalButton_,
                         intervalEdit_, logButton_, hoverLabel_, logLabel_}) {
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }

    // Lines logged before this moment, the command line's among them, show in
    // the caption at once.
    logSubscription_ = TheEventLog().Subscribe(
        [this](const EventLog& log) { SetWindowTextA(logButton_, log.ButtonCaption().c_str()); });
    // The callback holds this, so FormDestroy has to clear it.
    hourLog_.OnStatusText([this](const std::string& text) { SetLogLabelText(text); });
    FormResize();
}

void TMainForm::FormCreate() {
    SetDecimalSeparator(ReadDecimalSymbol());

    // The DDE item the polls publish on, under a default service name until
    // start-up registers the program's own.
    readings_ = NoReadings();
    // If the server cannot be created, ddeServer_ stays null, and the code that publishes, copies
    // or names the service checks for that.
    try {
        ddeServer_ = std::make_unique<DdeServer>();
        ddeServer_->Links().Subscribe(
            [this](const DdeLinkCounter& links) { SetDDELabelText(links.DdeLabelText()); });
    } catch (const Exception& e) {
        AddLogMessage(e.Message());
    }

    // The paint area with the chart's bitmap and font.
    try {
        mainPaint_ =
            std::make_unique<TMainPaint>(handle_, readings_, MainPaintPlace(), MainPaintId);
        mainPaint_->SetHoverLabel([this](const std::string& text) { SetHoverLabelText(text); });
    } catch (const Exception& e) {
        AddLogMessage(e.Message());
    }

    board_.InitADConfig();

    // The edit's own text goes in with the arguments, and the resulting text goes back into the
    // edit, where ApplyInterval below reads it.
    const CommandLineInterval commandLine = ReadCommandLine(arguments_, WindowText(intervalEdit_));
    SetWindowTextA(intervalEdit_, commandLine.intervalText.c_str());
    for (const std::string& error : commandLine.errors) {
        AddLogMessage(error);
    }

    TheApplication().SetOnIdle([this] { AppIdle(); });
    ApplyInterval();
}

// With a client height of 389 the chart runs from 41 to 348. With a height of 60 the bottom would
// be 19, above the top, so it is held at 41 and the area is empty rather than negative.
RECT TMainForm::MainPaintPlace() const {
    RECT client;
    GetClientRect(handle_, &client);
    // All the space between the two panels.
    return RECT{0, PanelHeight, client.right,
                std::max<LONG>(PanelHeight, client.bottom - PanelHeight)};
}

// Cuts whatever could still call into the window. hourLog_ outlives the window as a member of the
// form, so its status callback must go. The idle hook is still set if the window closes before the
// first idle moment, and would then run StartUp without a window.
void TMainForm::FormDestroy() {
    TheEventLog().Unsubscribe(logSubscription_);
    logSubscription_ = 0;
    pollTime_.SetEnabled(false);
    hourLog_.OnStatusText(nullptr);
    mainPaint_.reset();
    if (TheApplication().HasIdleHook()) {
        TheApplication().SetOnIdle(nullptr);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
        font_ = nullptr;
    }
}

void TMainForm::FormResize() {
    RECT client;
    GetClientRect(handle_, &client);
    const int width = client.right;
    const int height = client.bottom;
    MoveWindow(panel1_, 0, 0, width, PanelHeight, TRUE);
    MoveWindow(logButton_, width - LogButtonRightMargin - LogButtonWidth, 8, LogButtonWidth,
               LogButtonHeight, TRUE);
    MoveWindow(hoverPanel_, 0, height - PanelHeight, width, PanelHeight, TRUE);
    // Null during the first call, which comes from CreateControls, and for good if the chart could
    // not be created.
    if (mainPaint_ != nullptr) {
        const RECT place = MainPaintPlace();
        MoveWindow(mainPaint_->Handle(), place.left, place.top, place.right - place.left,
                   place.bottom - place.top, TRUE);
    }
    // Last, because it measures hoverPanel_ at its new size.
    LayoutHoverPanel();
}

// If the bevel were 2 wide, a panel of 800 by 41 with a status text 100 wide would put the log
// label at 798 - 100 = 698 and the hover line from 2, 696 wide, both 37 high.
void TMainForm::LayoutHoverPanel() {
    RECT panel;
    GetClientRect(hoverPanel_, &panel);
    // Inside the bevel: the log status on the right as wide as its text, the
    // hover line filling the rest.
    const int left = PanelBevelWidth;
    const int top = PanelBevelWidth;
    const int right = panel.right - PanelBevelWidth;
    const int height = panel.bottom - 2 * PanelBevelWidth;
    const int logWidth = LabelTextExtent(logLabel_).cx;
    MoveWindow(logLabel_, right - logWidth, top, logWidth, height, TRUE);
    MoveWindow(hoverLabel_, left, top, right - logWidth - left, height, TRUE);
}

// IsChild also accepts controls nested inside the panels. When the focus is elsewhere, the control
// remembered earlier is kept.
void TMainForm::FormActivate(bool active) {
    if (!active) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(handle_, focus)) {
            focusedControl_ = focus;
        }
    } else if (!IsIconic(handle_)) {
        RestoreFocus();
    }
}

// Falls back to the first usable tab stop when the remembered control is missing, destroyed or
// disabled. Before StartUp the Copy DDE button is disabled, so the search passes over it.
void TMainForm::RestoreFocus() {
    HWND target = focusedControl_;
    if (target == nullptr || !IsWindow(target) || !IsWindowEnabled(target)) {
        target = GetNextDlgTabItem(handle_, nullptr, FALSE);
    }
    if (target != nullptr) {
        SetFocus(target);
    }
}

void TMainForm::DialogDefault() {
    // Enter on a focused button clicks it, as Space does.
    HWND focus = GetFocus();
    if (focus == copyDDEButton_ || focus == setIntervalButton_ || focus == logButton_) {
        SendMessageA(focus, BM_CLICK, 0, 0);
    }
}

// Keeps the decimal separator read in FormCreate in step when the user changes the regional
// settings while the program runs.
void TMainForm::SettingChange(const char* section) {
    if (IsRegionalSettingsChange(section)) {
        SetDecimalSeparator(ReadDecimalSymbol());
    }
}

// The text is converted before anything is changed, so when the conversion throws, the caption and
// the timer keep the previous interval.
void TMainForm::ApplyInterval() {
    const std::uint32_t seconds = IntervalSecondsFromText(WindowText(intervalEdit_));
    SetWindowTextA(intervalLabel_, IntervalCaption(seconds).c_str());
    pollTime_.SetOwner(handle_);
    pollTime_.SetInterval(IntervalMilliseconds(seconds));
}

void TMainForm::SetIntervalButtonClick() {
    try {
        ApplyInterval();
    } catch (const EConvertError& e) {
        TheApplication().ShowException(e);
    }
}

void TMainForm::CopyDDEButtonClick() {
    if (ddeServer_ != nullptr) {
        // The qualifier picks the free function; the plain name would find this method itself.
        tarnix::CopyDDEButtonClick(handle_, *ddeServer_);
    }
}

void TMainForm::LogButtonClick() {
    // Null until SetLogForm has been called, as the log window is created after this one.
    if (logForm_ != nullptr) {
        logForm_->Show();
    }
}

void TMainForm::PollTimeTimer() {
    PollTick();
}

void TMainForm::AppIdle() {
    // Cleared before StartUp runs, so start-up is not repeated even if it throws.
    TheApplication().SetOnIdle(nullptr);
    StartUp();
}

// The device and the hour log are opened before the PollTick at the end, which reads the one and
// writes to the other. The timer is enabled just before that poll, so the first readings do not
// wait for a whole interval.
void TMainForm::StartUp() {
    SetWindowTextA(handle_, AppTitle);
    if (logForm_ != nullptr) {
        logForm_->SetCaption(std::string(AppTitle) + " - Log");
    }
    board_.OpenDevice();
    hourLog_.OpenHourLog(CurrentLocalTime());
    if (ddeServer_ != nullptr) {
        // Without its name the server still answers under the default one.
        try {
            ddeServer_->SetServiceName(DdeServiceName);
        } catch (const Exception& e) {
            AddLogMessage(e.Message());
        }
    }
    // Must come before the focus is set, since a disabled button cannot take it and RestoreFocus
    // would pass it over.
    EnableWindow(copyDDEButton_, TRUE);
    // A window started minimised or hidden cannot take the focus now; it goes
    // to the button when the window is next activated.
    focusedControl_ = copyDDEButton_;
    if (IsWindowVisible(handle_) && !IsIconic(handle_) && GetActiveWindow() == handle_) {
        SetFocus(copyDDEButton_);
    }
    pollTime_.SetOwner(handle_);
    pollTime_.SetEnabled(true);
    PollTick();
}

void TMainForm::PollTick() {
    // Calls the free function, which sees the form as its PollPorts; the private base is
    // accessible here because this is a member.
    tarnix::PollTick(readings_, *this);
}

LocalTime TMainForm::Now() {
    return CurrentLocalTime();
}

bool TMainForm::BoardInUse() {
    return board_.DeviceIndex() != NoDevice;
}

std::uint32_t TMainForm::ReadAllChannels(ScanWords& words) {
    return board_.ReadAllChannels(words);
}

bool TMainForm::LogNeedsNewFile(const LocalTime& now) {
    return hourLog_.NeedsNewFile(now);
}

void TMainForm::RollOverLog(const LocalTime& now) {
    hourLog_.RollOverLog(now);
}

void TMainForm::PublishTable(const std::string& table) {
    // Without a server the table is dropped and the rest of the poll goes on.
    if (ddeServer_ != nullptr) {
        ddeServer_->PublishTable(table);
    }
}

void TMainForm::AppendRow(const std::string& row) {
    hourLog_.AppendRow(row);
}

void TMainForm::PaintChart() {
    if (mainPaint_ != nullptr) {
        mainPaint_->MainPaintPaint();
    }
}

void TMainForm::SetDDELabelText(const std::string& text) {
    SetWindowTextA(ddeLabel_, text.c_str());
}

void TMainForm::SetHoverLabelText(const std::string& text) {
    SetWindowTextA(hoverLabel_, text.c_str());
}

void TMainForm::SetLogLabelText(const std::string& text) {
    SetWindowTextA(logLabel_, text.c_str());
    // The label is as wide as its text, so a new text moves the border between it and the hover
    // line.
    LayoutHoverPanel();
}

}  // namespace tarnix
