// The trend window: the readings of up to eight channels over the last
// 10 minutes, hour, 8 hours or 24 hours, following every poll; buttons to pick
// the span, to save what is shown as a CSV file and to copy the plot as a
// bitmap. Or any period reviewed from the hourly files: a start and a span
// picked, stepped back and forth a span at a time, zoomed with the wheel
// around the pointer and panned by dragging; "Live" returns to the polls. What
// it shows and does is its TrendSession's; the window turns messages into the
// session's commands and shows what the session says. A top-level window of
// its own (no owner), so that it stays on screen and goes on following the
// polls while the main window is minimised; closing it only hides it (the
// viewer's ends the program).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/HandOver.h"
#include "common/Observers.h"
#include "history/History.h"
#include "trend/TrendPainter.h"
#include "trend/TrendSession.h"
#include "windows/PaintFailures.h"
#include "windows/PointerLeaveWatch.h"
#include "windows/UiFont.h"
#include "windows/Window.h"

namespace tarnix {

class TrendWindow : public Window<TrendWindow> {
public:
    static constexpr UINT_PTR LeaveTimerId = 1;
    static constexpr UINT_PTR FollowTimerId = 2;

    enum ControlId : int {
        SpanButtonId = 200,  // one per span, in the order of TrendSpans
        SaveButtonId = SpanButtonId + 4,
        CopyButtonId,
        // The second strip: the review.
        ReviewStartId,  // date and time picker
        ReviewSpanId,   // drop-down list of ReviewSpans
        EarlierButtonId,
        LaterButtonId,
        LiveButtonId,
        ReviewStatusId,
        // Shown while a reviewed period is saved.
        ExportProgressId,
        CancelExportId,
        // The channels shown, typed: "17, 40".
        ChannelsBoxId,
    };

    static constexpr const char* ClassName = "TarnixTrend";
    static WindowClass Class();

    // Creates the window hidden. The live spans follow polls, or for the
    // viewer (polls null) the last rows of the hourly files; the texts are
    // written with the decimal symbol (redrawn when it changes). Both must
    // outlive the window.
    TrendWindow(const History* polls, const Observed<char>& decimalSymbol, Reporter& reporter);
    ~TrendWindow();

    TrendSession& Session() { return session_; }
    const TrendSession& Session() const { return session_; }

    // A Ctrl+click on a bar: the channel added or removed; a ninth is refused
    // with the default beep.
    void Toggle(int channel);

    // Shows the window, restored if minimised, in front and active. One already
    // on screen is made active only when activate is true: while the user
    // Ctrl+clicks bar after bar, the main window keeps the focus.
    void Open(bool activate);

    // Writes the shown span and channels of the polls to path as CSV; a
    // failure is reported. True when the file was written whole.
    bool SaveCsv(const std::string& path);

    // Puts the drawn trend on the clipboard as a bitmap; a failure is reported.
    void CopyBitmap();

    // Draws and shows the trend at once, through the window's paint.
    void Redraw();

    TrendPainter& Painter() { return painter_; }

private:
    friend class Window<TrendWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void CreateReviewControls();
    // What the session changed (TrendChange bits), shown.
    void OnSessionChanged(unsigned changes);
    // A click or key on the review's strip.
    void OnReviewCommand(int id, int code);
    void OnStartPicked();
    void OnCommand(int id, int code);
    void TakeChannelsBox();
    // The strip shown as the session has it: the span buttons, the start,
    // the span list, the channels box and the status line.
    void ShowStrip();
    void ShowExport();
    // The plot's column under x in the window, or -1; and the plot's width.
    int PlotColumnAt(int x) const;
    int PlotWidth() const;
    void OnSize();
    void OnMouseMove(int x, int y);
    void OnLeaveTimer();
    // Draws the trend and copies it to target at the plot's place.
    void Paint(HDC target);
    void OnSaveClicked();
    void OnFocus();
    bool OnScreen() const;
    RECT PlotPlace() const;

    TrendPainter painter_;
    PaintFailures paintFailures_{reporter_, "trend"};
    UiFont font_;
    std::vector<HWND> spanButtons_;
    HWND startPicker_ = nullptr;
    HWND spanList_ = nullptr;
    HWND reviewStatus_ = nullptr;
    HWND channelsBox_ = nullptr;
    HWND exportProgress_ = nullptr;
    HWND cancelExport_ = nullptr;
    // Where a drag over the plot started, while the button is down.
    int dragFrom_ = -1;
    // Before the session: its readings and exports post to it until they end.
    HandOver news_{reporter_, [this] { session_.TakeNews(); }};
    TrendSession session_;
    PointerLeaveWatch leaveWatch_{LeaveTimerId};
    Subscription decimalSymbolSubscription_;
};

}  // namespace tarnix
