#include "windows/TrendWindow.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>

#include "common/ClipboardOwners.h"
#include "common/Clock.h"
#include "common/GdiOwners.h"
#include "common/SystemErrorText.h"
#include "common/SystemPath.h"
#include "common/SystemTime.h"
#include "common/WideText.h"
#include "history/TrendCsv.h"
#include "recording/ExportFile.h"
#include "recording/Win32LogFile.h"
#include "trend/TrendChoice.h"
#include "windows/Application.h"
#include "windows/Button.h"
#include "windows/Label.h"

namespace tarnix {

namespace {

constexpr char Caption[] = "Tarnix - Trend";
constexpr int Width = 900;  // outer size when first shown
constexpr int Height = 520;
// The two strips of controls above the drawing: the live spans, saving and
// copying; the review.
constexpr int ButtonHeight = 25;
constexpr int Margin = 8;
constexpr int ReviewStripTop = Margin + ButtonHeight + 4;
constexpr int StripHeight = ReviewStripTop + ButtonHeight + Margin;

constexpr const char* SpanCaptions[] = {"10 min", "1 h", "8 h", "24 h"};
constexpr const char* ReviewSpanCaptions[] = {"1 h", "8 h", "24 h", "7 days", "31 days"};
// How often the viewer reads the span it follows again.
constexpr UINT FollowEveryMs = 10000;

// A button of the strip above the drawing.
HWND CreateStripButton(HWND parent, int id, const char* caption, DWORD style, int x, int width) {
    return CreateButton(parent, id, caption, style, x, Margin, width, ButtonHeight);
}

}  // namespace

WindowClass TrendWindow::Class() {
    return WindowClass{ClassName, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                       LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION))};
}

TrendWindow::TrendWindow(const History* polls, const Observed<char>& decimalSymbol,
                         Reporter& reporter)
    : Window(reporter),
      session_({.polls = polls,
                .now = [] { return ToLocalSeconds(CurrentLocalTime()); },
                .wake = [this] { news_.Post(); },
                .changed = [this](unsigned changes) { OnSessionChanged(changes); },
                .pathText = CodePageText,
                .openExport = [](const std::string& path) -> std::unique_ptr<ExportTarget> {
                    return std::make_unique<ExportFile>(path);
                }}) {
    session_.SetDecimalSeparator(decimalSymbol.Get());
    // No owner: an owned window would be hidden with a minimised main window.
    Create("trend window", WS_EX_APPWINDOW, Caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
           CW_USEDEFAULT, CW_USEDEFAULT, Width, Height, nullptr, nullptr);
    // Tab, Shift+Tab and the arrows among the spans, as in a dialog.
    TheApplication().AddDialogKeysWindow(handle_);
    decimalSymbolSubscription_ =
        decimalSymbol.Subscribe([this](char symbol) { session_.SetDecimalSeparator(symbol); });
    if (session_.FilesOnly()) {
        SetTimer(handle_, FollowTimerId, FollowEveryMs, nullptr);
    }
}

TrendWindow::~TrendWindow() {
    Destroy();
}

void TrendWindow::OnSessionChanged(unsigned changes) {
    if ((changes & StripChanged) != 0) {
        ShowStrip();
    }
    if ((changes & ExportChanged) != 0) {
        ShowExport();
    }
    if ((changes & PlotChanged) != 0) {
        Redraw();
    }
}

LRESULT TrendWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            return 0;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                OnSize();
            }
            return 0;
        case WM_PAINT: {
            const PaintDc dc(handle_);
            Paint(dc.Get());
            return 0;
        }
        case WM_MOUSEMOVE:
            OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            if (PlotColumnAt(GET_X_LPARAM(lParam)) >= 0 && session_.View().hoverColumn >= 0) {
                dragFrom_ = GET_X_LPARAM(lParam);
                SetCapture(handle_);
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragFrom_ >= 0) {
                const int moved = GET_X_LPARAM(lParam) - dragFrom_;
                ReleaseCapture();
                session_.Pan(moved, PlotWidth());
            }
            return 0;
        case WM_CAPTURECHANGED:
            dragFrom_ = -1;
            return 0;
        case WM_MOUSEWHEEL: {
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(handle_, &point);
            const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
            session_.Zoom(delta > 0 ? 1 : delta < 0 ? -1 : 0, PlotColumnAt(point.x), PlotWidth());
            return 0;
        }
        case WM_NOTIFY:
            if (reinterpret_cast<const NMHDR*>(lParam)->idFrom == ReviewStartId &&
                reinterpret_cast<const NMHDR*>(lParam)->code == DTN_DATETIMECHANGE) {
                OnStartPicked();
            }
            return 0;
        case WM_TIMER:
            if (wParam == leaveWatch_.TimerId()) {
                OnLeaveTimer();
            } else if (wParam == FollowTimerId) {
                session_.FollowFiles();
            }
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_KEYDOWN:
            // Page Up and Page Down step a span back or forth, as < and > do.
            if (wParam == VK_PRIOR || wParam == VK_NEXT) {
                OnReviewCommand(wParam == VK_PRIOR ? EarlierButtonId : LaterButtonId, BN_CLICKED);
                return 0;
            }
            return DefaultHandling(message, wParam, lParam);
        case WM_SETFOCUS:
            OnFocus();
            return 0;
        case WM_CLOSE:
            if (session_.FilesOnly()) {
                PostQuitMessage(0);
            }
            ShowWindow(handle_, SW_HIDE);
            return 0;
        case WM_DESTROY:
            KillTimer(handle_, FollowTimerId);
            leaveWatch_.Stop(handle_);
            TheApplication().RemoveDialogKeysWindow(handle_);
            return 0;
        default:
            return DefaultHandling(message, wParam, lParam);
    }
}

void TrendWindow::OnCommand(int id, int code) {
    if (code == BN_CLICKED) {
        if (id >= SpanButtonId && id < SpanButtonId + static_cast<int>(std::size(TrendSpans))) {
            session_.PickLiveSpan(TrendSpans[id - SpanButtonId]);
        } else if (id == SaveButtonId) {
            OnSaveClicked();
        } else if (id == CopyButtonId) {
            CopyBitmap();
        } else if (id == CancelExportId) {
            session_.CancelExport();
        }
    }
    if (id >= ReviewStartId && id <= LiveButtonId) {
        OnReviewCommand(id, code);
    }
    // Enter in the box, or the box left.
    if ((id == IDOK && GetFocus() == channelsBox_) ||
        (id == ChannelsBoxId && code == EN_KILLFOCUS)) {
        TakeChannelsBox();
    }
}

void TrendWindow::CreateControls() {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_DATE_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    int x = Margin;
    for (const char* caption : SpanCaptions) {
        const int id = SpanButtonId + static_cast<int>(spanButtons_.size());
        // The first of the group starts it, so that the arrow keys move among the spans.
        const DWORD group = spanButtons_.empty() ? static_cast<DWORD>(WS_GROUP) : 0;
        spanButtons_.push_back(CreateStripButton(handle_, id, caption,
                                                 BS_AUTORADIOBUTTON | BS_PUSHLIKE | group, x, 57));
        x += 57 + 2;
    }
    x += Margin;
    const HWND save =
        CreateStripButton(handle_, SaveButtonId, "Save CSV\x85", BS_PUSHBUTTON | WS_GROUP, x, 81);
    x += 81 + Margin;
    const HWND copy = CreateStripButton(handle_, CopyButtonId, "Copy", BS_PUSHBUTTON, x, 57);
    x += 57 + Margin;
    // Shown while a reviewed period is saved.
    exportProgress_ =
        CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD, x, Margin + 4, 150, ButtonHeight - 8,
                        handle_, ControlMenu(ExportProgressId), GetModuleHandleA(nullptr), nullptr);
    x += 150 + 4;
    cancelExport_ = CreateStripButton(handle_, CancelExportId, "Cancel", BS_PUSHBUTTON, x, 57);
    ShowWindow(cancelExport_, SW_HIDE);
    font_.ApplyTo(cancelExport_);
    for (HWND control : spanButtons_) {
        font_.ApplyTo(control);
    }
    font_.ApplyTo(save);
    font_.ApplyTo(copy);
    CreateReviewControls();
}

void TrendWindow::CreateReviewControls() {
    int x = Margin;
    startPicker_ = CreateWindowExA(
        0, DATETIMEPICK_CLASSA, "",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | DTS_SHORTDATEFORMAT, x, ReviewStripTop, 140,
        ButtonHeight, handle_, ControlMenu(ReviewStartId), GetModuleHandleA(nullptr), nullptr);
    // The start to the minute, in the form the hourly files write dates.
    SendMessageA(startPicker_, DTM_SETFORMATA, 0,
                 reinterpret_cast<LPARAM>("yyyy'-'MM'-'dd HH':'mm"));
    x += 140 + 2;
    spanList_ = CreateWindowExA(0, "COMBOBOX", "",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                x, ReviewStripTop, 70, 200, handle_, ControlMenu(ReviewSpanId),
                                GetModuleHandleA(nullptr), nullptr);
    for (const char* caption : ReviewSpanCaptions) {
        SendMessageA(spanList_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption));
    }
    x += 70 + 2;
    const HWND earlier = CreateButton(handle_, EarlierButtonId, "<", BS_PUSHBUTTON, x,
                                      ReviewStripTop, 28, ButtonHeight);
    x += 28 + 2;
    const HWND later = CreateButton(handle_, LaterButtonId, ">", BS_PUSHBUTTON, x, ReviewStripTop,
                                    28, ButtonHeight);
    x += 28 + Margin;
    const HWND live = CreateButton(handle_, LiveButtonId, "Live", BS_PUSHBUTTON, x, ReviewStripTop,
                                   57, ButtonHeight);
    x += 57 + Margin;
    channelsBox_ = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, x,
                                   ReviewStripTop + 1, 110, ButtonHeight - 2, handle_,
                                   ControlMenu(ChannelsBoxId), GetModuleHandleA(nullptr), nullptr);
    x += 110 + Margin;
    reviewStatus_ = CreateLabel(handle_, ReviewStatusId, LabelAlignment::Left, x, ReviewStripTop,
                                Width - x, ButtonHeight);
    for (HWND control :
         {startPicker_, spanList_, earlier, later, live, channelsBox_, reviewStatus_}) {
        font_.ApplyTo(control);
    }
    ShowStrip();
}

void TrendWindow::OnFocus() {
    // The window itself takes no keys: they go to the span shown, from where Tab
    // and the arrows lead on.
    for (std::size_t i = 0; i < spanButtons_.size(); ++i) {
        if (TrendSpans[i] == session_.View().span) {
            SetFocus(spanButtons_[i]);
        }
    }
}

void TrendWindow::Toggle(int channel) {
    if (!session_.Toggle(channel)) {
        MessageBeep(MB_OK);
    }
}

void TrendWindow::TakeChannelsBox() {
    char text[256] = {};
    GetWindowTextA(channelsBox_, text, sizeof text);
    if (!session_.TypeChannels(text)) {
        MessageBeep(MB_OK);
    }
}

void TrendWindow::Open(bool activate) {
    if (!OnScreen()) {
        ShowWindow(handle_, IsIconic(handle_) ? SW_RESTORE : SW_SHOW);
        activate = true;
    }
    if (activate) {
        SetForegroundWindow(handle_);
    }
    Redraw();
}

void TrendWindow::OnReviewCommand(int id, int code) {
    switch (id) {
        case ReviewSpanId:
            if (code == CBN_SELCHANGE) {
                const LRESULT picked = SendMessageA(spanList_, CB_GETCURSEL, 0, 0);
                if (picked >= 0) {
                    session_.PickReviewSpan(static_cast<std::size_t>(picked));
                }
            }
            break;
        case EarlierButtonId:
            if (code == BN_CLICKED) {
                session_.StepEarlier();
            }
            break;
        case LaterButtonId:
            if (code == BN_CLICKED) {
                session_.StepLater();
            }
            break;
        case LiveButtonId:
            if (code == BN_CLICKED) {
                session_.ReturnToLive();
            }
            break;
        default:
            break;
    }
}

void TrendWindow::OnStartPicked() {
    SYSTEMTIME picked{};
    if (SendMessageA(startPicker_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&picked)) !=
        GDT_VALID) {
        return;
    }
    // The picker shows minutes: the period starts on one.
    picked.wSecond = 0;
    session_.PickStart(LocalSecondsOf(picked));
}

int TrendWindow::PlotColumnAt(int x) const {
    const RECT plot = painter_.PlotArea();
    const int column = x - PlotPlace().left - plot.left;
    return column >= 0 && column < plot.right - plot.left ? column : -1;
}

int TrendWindow::PlotWidth() const {
    const RECT plot = painter_.PlotArea();
    return plot.right - plot.left;
}

void TrendWindow::ShowStrip() {
    if (startPicker_ == nullptr) {
        return;
    }
    const TrendView& view = session_.View();
    for (std::size_t i = 0; i < spanButtons_.size(); ++i) {
        SendMessageA(spanButtons_[i], BM_SETCHECK,
                     TrendSpans[i] == view.span ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    const SYSTEMTIME start = SystemTimeOf(session_.ShownStart());
    SendMessageA(startPicker_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
    const std::optional<std::size_t> offered = session_.ReviewSpanIndex();
    SendMessageA(spanList_, CB_SETCURSEL, offered ? *offered : static_cast<WPARAM>(-1), 0);
    SetWindowTextA(channelsBox_, ChannelListText(view.channels).c_str());
    SetWindowTextA(reviewStatus_, session_.StatusText().c_str());
}

void TrendWindow::ShowExport() {
    const PeriodExportJob* job = session_.Export();
    if (job != nullptr) {
        const PeriodExportJob::State state = job->CurrentState();
        SendMessageA(exportProgress_, PBM_SETRANGE32, 0,
                     static_cast<LPARAM>(std::max<std::int64_t>(state.hours, 1)));
        SendMessageA(exportProgress_, PBM_SETPOS, static_cast<WPARAM>(state.hoursDone), 0);
    }
    ShowWindow(exportProgress_, job != nullptr ? SW_SHOW : SW_HIDE);
    ShowWindow(cancelExport_, job != nullptr ? SW_SHOW : SW_HIDE);
}

bool TrendWindow::OnScreen() const {
    return handle_ != nullptr && IsWindowVisible(handle_) && !IsIconic(handle_);
}

RECT TrendWindow::PlotPlace() const {
    RECT client{};
    GetClientRect(handle_, &client);
    return RECT{0, StripHeight, client.right, std::max<LONG>(StripHeight, client.bottom)};
}

void TrendWindow::Redraw() {
    if (!OnScreen()) {
        return;
    }
    const RECT place = PlotPlace();
    InvalidateRect(handle_, &place, FALSE);
    UpdateWindow(handle_);
}

void TrendWindow::Paint(HDC target) {
    const RECT place = PlotPlace();
    try {
        session_.Draw([&](TrendSource& source) {
            painter_.Draw(place.right - place.left, place.bottom - place.top, source,
                          session_.View());
        });
        BitBlt(target, place.left, place.top, place.right - place.left, place.bottom - place.top,
               painter_.TrendBitmap().Canvas(), 0, 0, SRCCOPY);
    } catch (const std::exception& e) {
        paintFailures_.Failed(e.what());
        return;
    }
    paintFailures_.Painted();
}

void TrendWindow::OnSize() {
    if (reviewStatus_ != nullptr) {
        RECT client{};
        GetClientRect(handle_, &client);
        RECT status{};
        GetWindowRect(reviewStatus_, &status);
        MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&status), 2);
        MoveWindow(reviewStatus_, status.left, status.top,
                   std::max<LONG>(0, client.right - Margin - status.left), ButtonHeight, TRUE);
    }
    RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TrendWindow::OnMouseMove(int x, int y) {
    leaveWatch_.PointerMoved(handle_);
    const RECT place = PlotPlace();
    const RECT plot = painter_.PlotArea();
    const int column = x - place.left - plot.left;
    const int row = y - place.top;
    const int hover =
        column >= 0 && column < plot.right - plot.left && row >= plot.top && row < plot.bottom
            ? column
            : -1;
    session_.Hover(hover);
}

void TrendWindow::OnLeaveTimer() {
    if (!leaveWatch_.PointerLeft(handle_)) {
        return;
    }
    session_.Hover(-1);
}

void TrendWindow::OnSaveClicked() {
    if (session_.Export() != nullptr) {
        MessageBeep(MB_OK);
        return;
    }
    // Wide, and room for a long path: a folder named in any script, or deep
    // in a share, may be chosen.
    std::wstring path(32768, L'\0');
    const std::wstring offered = SystemPath(TrendFileName(ToLocalTime(session_.ShownEnd())));
    offered.copy(path.data(), path.size() - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = handle_;
    // A reviewed period is read from the files again, with the shown
    // channels or all of them.
    dialog.lpstrFilter = session_.Reviewing() ? L"CSV, the channels shown (*.csv)\0*.csv\0"
                                                L"CSV, all 120 channels (*.csv)\0*.csv\0"
                                              : L"CSV files (*.csv)\0*.csv\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrDefExt = L"csv";
    // The program's current folder is where the hourly files go: the dialog
    // must not move it.
    dialog.Flags =
        OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetSaveFileNameW(&dialog)) {
        return;
    }
    const std::string chosen = Utf8Path(path.c_str());
    if (session_.Reviewing()) {
        session_.ExportReview(chosen, dialog.nFilterIndex == 2);
    } else {
        SaveCsv(chosen);
    }
}

bool TrendWindow::SaveCsv(const std::string& path) {
    const TrendView& view = session_.View();
    const std::string text = TrendCsv(session_.Polls(), view.channels, session_.ShownStart(),
                                      view.end, view.decimalSeparator);
    const WholeFileWrite written = WriteWholeFile(path, text);
    if (written.error != 0) {
        const char* what =
            written.opened ? "Cannot write the trend to \"" : "Cannot save the trend to \"";
        reporter_.Report(what + CodePageText(path) + "\", " + ErrorCodeText(written.error));
        return false;
    }
    return true;
}

void TrendWindow::CopyBitmap() {
    Bitmap& drawn = painter_.TrendBitmap();
    // The clipboard takes a device-dependent copy; the painter keeps its own.
    BitmapHandle copy;
    bool ready = false;
    {
        const WindowDc screen(nullptr);
        copy = BitmapHandle(CreateCompatibleBitmap(screen.Get(), drawn.Width(), drawn.Height()));
        const MemoryDc copyDc(screen.Get());
        if (copy && copyDc.Get() != nullptr) {
            const SelectedObject selected(copyDc.Get(), copy.Get());
            ready = BitBlt(copyDc.Get(), 0, 0, drawn.Width(), drawn.Height(), drawn.Canvas(), 0, 0,
                           SRCCOPY) != FALSE;
        }
    }
    if (!ready) {
        reporter_.Report("Cannot make a copy of the trend for the clipboard, " +
                         ErrorCodeText(GetLastError()));
        return;
    }
    const OpenedClipboard clipboard(handle_);
    if (!clipboard.IsOpen()) {
        reporter_.Report("Cannot open the clipboard to copy the trend, " +
                         ErrorCodeText(GetLastError()));
        return;
    }
    EmptyClipboard();
    if (SetClipboardData(CF_BITMAP, copy.Get()) == nullptr) {
        reporter_.Report("Cannot put the trend on the clipboard, " + ErrorCodeText(GetLastError()));
        return;
    }
    copy.Release();  // the clipboard's now
}

}  // namespace tarnix
