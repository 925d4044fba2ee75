#include "windows/TrendWindow.h"

#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>

#include "common/ClipboardOwners.h"
#include "common/GdiOwners.h"
#include "common/SystemErrorText.h"
#include "history/TrendCsv.h"
#include "recording/Win32LogFile.h"
#include "trend/TrendChoice.h"
#include "windows/Application.h"
#include "windows/Button.h"

namespace tarnix {

namespace {

constexpr char Caption[] = "Tarnix - Trend";
constexpr int Width = 900;  // outer size when first shown
constexpr int Height = 520;
// The strip of buttons above the drawing.
constexpr int StripHeight = 41;
constexpr int ButtonHeight = 25;
constexpr int Margin = 8;

constexpr const char* SpanCaptions[] = {"10 min", "1 h", "8 h", "24 h"};
constexpr LocalSeconds DefaultSpan = SecondsPerHour;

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
        case WM_TIMER:
            if (wParam == leaveWatch_.TimerId()) {
                OnLeaveTimer();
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
                }
            }
            return 0;
        case WM_SETFOCUS:
            OnFocus();
            return 0;
        case WM_CLOSE:
            ShowWindow(handle_, SW_HIDE);
            return 0;
        case WM_DESTROY:
            leaveWatch_.Stop(handle_);
            TheApplication().RemoveDialogKeysWindow(handle_);
            return 0;
        default:
            return DefaultHandling(message, wParam, lParam);
    }
}

void TrendWindow::CreateControls() {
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
    for (HWND control : spanButtons_) {
        font_.ApplyTo(control);
    }
    font_.ApplyTo(save);
    font_.ApplyTo(copy);
    CheckSpanButton();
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
    Redraw();
}

void TrendWindow::Toggle(int channel) {
    if (!ToggleChoice(view_.channels, channel)) {
        MessageBeep(MB_OK);
        return;
    }
    Redraw();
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
    view_.end = end;
    if (OnScreen()) {
        Redraw();
    }
}

void TrendWindow::SetSpan(LocalSeconds span) {
    view_.span = span;
    CheckSpanButton();
    Redraw();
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
        painter_.Draw(place.right - place.left, place.bottom - place.top, history_, view_);
        BitBlt(target, place.left, place.top, place.right - place.left, place.bottom - place.top,
               painter_.TrendBitmap().Canvas(), 0, 0, SRCCOPY);
    } catch (const std::exception& e) {
        paintFailures_.Failed(e.what());
        return;
    }
    paintFailures_.Painted();
}

void TrendWindow::OnSize() {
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
    char path[MAX_PATH] = {};
    const std::string offered = TrendFileName(ToLocalTime(view_.end));
    offered.copy(path, sizeof path - 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = handle_;
    dialog.lpstrFilter = "CSV files (*.csv)\0*.csv\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrDefExt = "csv";
    // The program's current folder is where the hourly files go: the dialog
    // must not move it.
    dialog.Flags =
        OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (GetSaveFileNameA(&dialog)) {
        SaveCsv(path);
    }
}

bool TrendWindow::SaveCsv(const std::string& path) {
    const std::string text = TrendCsv(history_, view_.channels, view_.end - view_.span, view_.end,
                                      view_.decimalSeparator);
    const WholeFileWrite written = WriteWholeFile(path, text);
    if (written.error != 0) {
        const char* what =
            written.opened ? "Cannot write the trend to \"" : "Cannot save the trend to \"";
        reporter_.Report(what + path + "\", " + ErrorCodeText(written.error));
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
            ready = BitBlt(copyDc.Get(), 0, 0, drawn.Width(), drawn.Height(), drawn.Canvas(), 0,
                           0, SRCCOPY) != FALSE;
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
