#include "windows/TrendWindow.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "common/ClipboardOwners.h"
#include "common/Clock.h"
#include "common/GdiOwners.h"
#include "common/SystemErrorText.h"
#include "common/SystemPath.h"
#include "common/SystemTime.h"
#include "common/WideText.h"
#include "history/TrendCsv.h"
#include "recording/CsvText.h"
#include "recording/Win32LogFile.h"
#include "trend/PeriodSource.h"
#include "trend/TimeAxis.h"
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
constexpr LocalSeconds DefaultSpan = SecondsPerHour;
constexpr const char* ReviewSpanCaptions[] = {"1 h", "8 h", "24 h", "7 days", "31 days"};
// The wheel's step: one notch shows a span this much shorter or longer.
constexpr double ZoomStep = 1.5;
constexpr LocalSeconds ShortestReviewSpan = 10 * 60;
// A drag shorter than this is a click.
constexpr int LeastDrag = 3;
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

TrendWindow::TrendWindow(const History& history, const Observed<char>& decimalSymbol,
                         Reporter& reporter)
    : Window(reporter), history_(history) {
    view_.span = DefaultSpan;
    view_.decimalSeparator = decimalSymbol.Get();
    // No owner: an owned window would be hidden with a minimised main window.
    Create("trend window", WS_EX_APPWINDOW, Caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
           CW_USEDEFAULT, CW_USEDEFAULT, Width, Height, nullptr, nullptr);
    // Tab, Shift+Tab and the arrows among the spans, as in a dialog.
    TheApplication().AddDialogKeysWindow(handle_);
    decimalSymbolSubscription_ = decimalSymbol.Subscribe([this](char symbol) {
        if (symbol != view_.decimalSeparator) {
            view_.decimalSeparator = symbol;
            if (OnScreen()) {
                Redraw();
            }
        }
    });
}

TrendWindow::~TrendWindow() {
    Destroy();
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
            if (PlotColumnAt(GET_X_LPARAM(lParam)) >= 0 && view_.hoverColumn >= 0) {
                dragFrom_ = GET_X_LPARAM(lParam);
                SetCapture(handle_);
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragFrom_ >= 0) {
                ReleaseCapture();
                OnDragEnd(GET_X_LPARAM(lParam));
            }
            return 0;
        case WM_CAPTURECHANGED:
            dragFrom_ = -1;
            return 0;
        case WM_MOUSEWHEEL: {
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(handle_, &point);
            OnWheel(GET_WHEEL_DELTA_WPARAM(wParam), point.x);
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
                OnFollowTimer();
            }
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                const int id = LOWORD(wParam);
                if (id >= SpanButtonId &&
                    id < SpanButtonId + static_cast<int>(std::size(TrendSpans))) {
                    SetSpan(TrendSpans[id - SpanButtonId]);
                } else if (id == SaveButtonId) {
                    OnSaveClicked();
                } else if (id == CopyButtonId) {
                    CopyBitmap();
                } else if (id == CancelExportId && export_ != nullptr) {
                    export_->Cancel();
                }
            }
            if (LOWORD(wParam) >= ReviewStartId && LOWORD(wParam) <= LiveButtonId) {
                OnReviewCommand(LOWORD(wParam), HIWORD(wParam));
            }
            // Enter in the box, or the box left.
            if ((LOWORD(wParam) == IDOK && GetFocus() == channelsBox_) ||
                (LOWORD(wParam) == ChannelsBoxId && HIWORD(wParam) == EN_KILLFOCUS)) {
                TakeChannelsBox();
            }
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
            if (filesOnly_) {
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
    CheckSpanButton();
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
    ShowReviewState();
}

void TrendWindow::OnFocus() {
    // The window itself takes no keys: they go to the span shown, from where Tab
    // and the arrows lead on.
    for (std::size_t i = 0; i < spanButtons_.size(); ++i) {
        if (TrendSpans[i] == view_.span) {
            SetFocus(spanButtons_[i]);
        }
    }
}

void TrendWindow::CheckSpanButton() {
    for (std::size_t i = 0; i < spanButtons_.size(); ++i) {
        SendMessageA(spanButtons_[i], BM_SETCHECK,
                     TrendSpans[i] == view_.span ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void TrendWindow::ShowOnly(int channel) {
    ChooseOnly(view_.channels, channel);
    ShowChannelsBox();
    Redraw();
}

void TrendWindow::Toggle(int channel) {
    if (!ToggleChoice(view_.channels, channel)) {
        MessageBeep(MB_OK);
        return;
    }
    ShowChannelsBox();
    Redraw();
}

void TrendWindow::TakeChannelsBox() {
    char text[256] = {};
    GetWindowTextA(channelsBox_, text, sizeof text);
    const std::optional<std::vector<int>> typed = ReadChannelList(text);
    if (!typed || typed->empty()) {
        MessageBeep(MB_OK);
    } else if (*typed != view_.channels) {
        view_.channels = *typed;
        Redraw();
    }
    ShowChannelsBox();
}

void TrendWindow::ShowChannelsBox() {
    if (channelsBox_ != nullptr) {
        SetWindowTextA(channelsBox_, ChannelListText(view_.channels).c_str());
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

void TrendWindow::Follow(LocalSeconds end) {
    liveEnd_ = end;
    if (Reviewing()) {
        return;
    }
    view_.end = end;
    if (OnScreen()) {
        Redraw();
    }
}

void TrendWindow::SetSpan(LocalSeconds span) {
    if (filesOnly_) {
        // The viewer's live span: the files' last rows, taken up as they come.
        Review(ToLocalSeconds(CurrentLocalTime()) - span, span);
        following_ = true;
        return;
    }
    reading_.reset();
    view_.end = liveEnd_;
    view_.span = span;
    CheckSpanButton();
    ShowReviewState();
    Redraw();
}

void TrendWindow::Review(LocalSeconds start, LocalSeconds span) {
    // A viewer given no folder reads none (its status line says why).
    if (folder_.empty()) {
        return;
    }
    exportNote_.clear();
    span = std::clamp(span, ShortestReviewSpan, std::end(ReviewSpans)[-1]);
    following_ = false;
    pending_.reset();
    // The reading before goes first: it stops at its next piece of a file.
    reading_.reset();
    reading_ = std::make_unique<PeriodReading>(folder_, start, span, ReviewLimits(),
                                               [this] { readingTold_.Post(); });
    view_.end = start + span;
    view_.span = span;
    CheckSpanButton();
    ShowReviewState();
    Redraw();
}

std::array<PeriodLimits, ChannelCount> TrendWindow::ReviewLimits() const {
    std::array<PeriodLimits, ChannelCount> limits{};
    if (settings_ != nullptr) {
        for (std::size_t k = 0; k < limits.size(); ++k) {
            if (const std::optional<ChannelSetting>& setting = (*settings_)[k]) {
                limits[k] = {setting->low, setting->high};
            }
        }
    }
    return limits;
}

void TrendWindow::ReturnToLive() {
    SetSpan(std::find(std::begin(TrendSpans), std::end(TrendSpans), view_.span) !=
                    std::end(TrendSpans)
                ? view_.span
                : DefaultSpan);
}

void TrendWindow::OnReviewCommand(int id, int code) {
    const LocalSeconds start = ShownStart();
    switch (id) {
        case ReviewSpanId:
            if (code == CBN_SELCHANGE) {
                const LRESULT picked = SendMessageA(spanList_, CB_GETCURSEL, 0, 0);
                if (picked >= 0 && picked < static_cast<LRESULT>(std::size(ReviewSpans))) {
                    Review(start, ReviewSpans[picked]);
                }
            }
            break;
        case EarlierButtonId:
            if (code == BN_CLICKED) {
                Review(start - view_.span, view_.span);
            }
            break;
        case LaterButtonId:
            if (code == BN_CLICKED && Reviewing()) {
                Review(start + view_.span, view_.span);
            }
            break;
        case LiveButtonId:
            if (code == BN_CLICKED) {
                ReturnToLive();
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
    const LocalSeconds start = LocalSecondsOf(picked);
    if (start != ShownStart()) {
        Review(start, Reviewing() ? view_.span : ReviewSpans[0]);
    }
}

int TrendWindow::PlotColumnAt(int x) const {
    const RECT plot = painter_.PlotArea();
    const int column = x - PlotPlace().left - plot.left;
    return column >= 0 && column < plot.right - plot.left ? column : -1;
}

void TrendWindow::OnWheel(int delta, int x) {
    const int column = PlotColumnAt(x);
    if (column < 0 || delta == 0) {
        return;
    }
    const RECT plot = painter_.PlotArea();
    const int width = plot.right - plot.left;
    // The time under the pointer stays under it.
    const LocalSeconds pointed = ShownStart() + LocalSeconds{column} * view_.span / width;
    const double factor = delta > 0 ? 1.0 / ZoomStep : ZoomStep;
    const auto span =
        std::clamp(static_cast<LocalSeconds>(static_cast<double>(view_.span) * factor),
                   ShortestReviewSpan, std::end(ReviewSpans)[-1]);
    if (span != view_.span) {
        Review(pointed - LocalSeconds{column} * span / width, span);
    }
}

void TrendWindow::OnDragEnd(int x) {
    const int moved = x - dragFrom_;
    dragFrom_ = -1;
    const RECT plot = painter_.PlotArea();
    const int width = plot.right - plot.left;
    if (std::abs(moved) < LeastDrag || width <= 0) {
        return;
    }
    // The plot follows the pointer: dragged right, earlier times come in.
    Review(ShownStart() - LocalSeconds{moved} * view_.span / width, view_.span);
}

void TrendWindow::OnReadingTold() {
    if (pending_ != nullptr && pending_->CurrentProgress().finished) {
        reading_ = std::move(pending_);
        view_.end = reading_->WithColumns(
            [](const PeriodColumns& columns) { return columns.Start() + columns.Span(); });
    }
    ShowReviewState();
    Redraw();
}

void TrendWindow::ViewFilesOnly() {
    filesOnly_ = true;
    SetTimer(handle_, FollowTimerId, FollowEveryMs, nullptr);
    EnableWindow(GetDlgItem(handle_, LiveButtonId), TRUE);
}

void TrendWindow::ShowNote(const std::string& line) {
    note_ = line;
    ShowReviewState();
}

void TrendWindow::OnFollowTimer() {
    if (!following_ || pending_ != nullptr || reading_ == nullptr ||
        !reading_->CurrentProgress().finished) {
        return;
    }
    pending_ = std::make_unique<PeriodReading>(
        folder_, ToLocalSeconds(CurrentLocalTime()) - view_.span, view_.span, ReviewLimits(),
        [this] { readingTold_.Post(); });
}

void TrendWindow::ShowReviewState() {
    if (startPicker_ == nullptr) {
        return;
    }
    const SYSTEMTIME start = SystemTimeOf(ShownStart());
    SendMessageA(startPicker_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
    const auto offered = std::find(std::begin(ReviewSpans), std::end(ReviewSpans), view_.span);
    SendMessageA(spanList_, CB_SETCURSEL,
                 Reviewing() && offered != std::end(ReviewSpans)
                     ? static_cast<WPARAM>(offered - std::begin(ReviewSpans))
                     : static_cast<WPARAM>(-1),
                 0);
    std::string status = "Live";
    if (Reviewing()) {
        const PeriodReading::Progress progress = reading_->CurrentProgress();
        status = CsvDateTimeText(ToLocalTime(ShownStart())) + " to " +
                 CsvDateTimeText(ToLocalTime(ShownEnd()));
        if (!progress.finished) {
            status += ": reading the hourly files, " + std::to_string(progress.hoursRead) + " of " +
                      std::to_string(progress.hours) + " hours";
        }
        for (const std::string& note : progress.notes) {
            status += "  " + note;
        }
    }
    if (!exportNote_.empty()) {
        status = exportNote_ + "  " + status;
    }
    if (!note_.empty()) {
        status = note_ + "  " + status;
    }
    SetWindowTextA(reviewStatus_, status.c_str());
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
        if (reading_ != nullptr) {
            reading_->WithColumns([&](const PeriodColumns& columns) {
                PeriodSource source(columns);
                painter_.Draw(place.right - place.left, place.bottom - place.top, source, view_);
            });
        } else {
            painter_.Draw(place.right - place.left, place.bottom - place.top, history_, view_);
        }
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
    if (hover != view_.hoverColumn) {
        view_.hoverColumn = hover;
        Redraw();
    }
}

void TrendWindow::OnLeaveTimer() {
    if (!leaveWatch_.PointerLeft(handle_)) {
        return;
    }
    if (view_.hoverColumn != -1) {
        view_.hoverColumn = -1;
        Redraw();
    }
}

void TrendWindow::OnSaveClicked() {
    if (export_ != nullptr) {
        MessageBeep(MB_OK);
        return;
    }
    // Wide, and room for a long path: a folder named in any script, or deep
    // in a share, may be chosen.
    std::wstring path(32768, L'\0');
    const std::wstring offered = SystemPath(TrendFileName(ToLocalTime(view_.end)));
    offered.copy(path.data(), path.size() - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = handle_;
    // A reviewed period is read from the files again, with the shown
    // channels or all of them.
    dialog.lpstrFilter = Reviewing() ? L"CSV, the channels shown (*.csv)\0*.csv\0"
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
    if (Reviewing()) {
        ExportReview(chosen, dialog.nFilterIndex == 2);
    } else {
        SaveCsv(chosen);
    }
}

void TrendWindow::ExportReview(const std::string& path, bool allChannels) {
    std::vector<int> channels = view_.channels;
    if (allChannels) {
        channels.clear();
        for (int k = 0; k < ChannelCount; ++k) {
            channels.push_back(k);
        }
    }
    export_.reset();
    exportNote_ = "Saving \"" + CodePageText(path) + "\"";
    // The period as drawn, its last second included.
    export_ = std::make_unique<PeriodExportJob>(folder_, ShownStart(), ShownEnd() + 1,
                                                std::move(channels), path,
                                                [this] { exportTold_.Post(); });
    SendMessageA(exportProgress_, PBM_SETPOS, 0, 0);
    ShowWindow(exportProgress_, SW_SHOW);
    ShowWindow(cancelExport_, SW_SHOW);
    ShowReviewState();
}

void TrendWindow::OnExportTold() {
    if (export_ == nullptr) {
        return;
    }
    const PeriodExportJob::State state = export_->CurrentState();
    SendMessageA(exportProgress_, PBM_SETRANGE32, 0,
                 static_cast<LPARAM>(std::max<std::int64_t>(state.hours, 1)));
    SendMessageA(exportProgress_, PBM_SETPOS, static_cast<WPARAM>(state.hoursDone), 0);
    if (!state.finished) {
        return;
    }
    const std::string path = export_->Path();
    export_.reset();
    ShowWindow(exportProgress_, SW_HIDE);
    ShowWindow(cancelExport_, SW_HIDE);
    switch (state.result.end) {
        case PeriodExport::End::Written:
            exportNote_ = "Saved " + std::to_string(state.result.rows) + " rows to \"" +
                          CodePageText(path) + "\".";
            break;
        case PeriodExport::End::Cancelled:
            exportNote_ = "Saving cancelled; no file was written.";
            break;
        case PeriodExport::End::WriteFailed:
            exportNote_ = "Not saved: " + state.failure + "; no file was written.";
            break;
    }
    ShowReviewState();
}

bool TrendWindow::SaveCsv(const std::string& path) {
    const std::string text = TrendCsv(history_, view_.channels, view_.end - view_.span, view_.end,
                                      view_.decimalSeparator);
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
