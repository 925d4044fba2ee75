// The trend window: the readings of up to eight channels over the last
// 10 minutes, hour, 8 hours or 24 hours, following every poll; buttons to pick
// the span, to save what is shown as a CSV file and to copy the plot as a
// bitmap. A top-level window of its own (no owner), so that it stays on screen
// and goes on following the polls while the main window is minimised; closing
// it only hides it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/Observers.h"
#include "history/History.h"
#include "trend/TrendPainter.h"
#include "trend/TrendView.h"
#include "windows/PaintFailures.h"
#include "windows/PointerLeaveWatch.h"
#include "windows/UiFont.h"
#include "windows/Window.h"

namespace tarnix {

class TrendWindow : public Window<TrendWindow> {
public:
    static constexpr UINT_PTR LeaveTimerId = 1;

    enum ControlId : int {
        SpanButtonId = 200,  // one per span, in the order of TrendSpans
        SaveButtonId = SpanButtonId + 4,
        CopyButtonId,
    };

    static constexpr const char* ClassName = "TarnixTrend";
    static WindowClass Class();

    // Creates the window hidden. history is drawn on every paint, its texts
    // written with the decimal symbol (redrawn when it changes); both must
    // outlive the window.
    TrendWindow(const History& history, const Observed<char>& decimalSymbol, Reporter& reporter);
    ~TrendWindow();

    // A click on a bar: shows that channel alone.
    void ShowOnly(int channel);
    // A Ctrl+click: adds the channel, or removes it when shown; a ninth is
    // refused with the default beep.
    void Toggle(int channel);
    const std::vector<int>& Channels() const { return view_.channels; }

    // Shows the window, restored if minimised, in front and active. One already
    // on screen is made active only when activate is true: while the user
    // Ctrl+clicks bar after bar, the main window keeps the focus.
    void Open(bool activate);

    // A poll: the span now ends at end; redrawn when on screen.
    void Follow(LocalSeconds end);

    // The plant's channel names for the legend and the readout, from the
    // next redraw on; they must outlive the window.
    void SetChannelNames(const ChannelNames& names) { view_.names = &names; }

    LocalSeconds Span() const { return view_.span; }
    void SetSpan(LocalSeconds span);

    // Writes the shown span and channels to path as CSV; a failure is
    // reported. True when the file was written whole.
    bool SaveCsv(const std::string& path);

    // Puts the drawn trend on the clipboard as a bitmap; a failure is reported.
    void CopyBitmap();

    // Draws and shows the trend at once, through the window's paint.
    void Redraw();

    TrendPainter& Painter() { return painter_; }
    // The plot column under the pointer, or -1.
    int HoverColumn() const { return view_.hoverColumn; }

private:
    friend class Window<TrendWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void OnSize();
    void OnMouseMove(int x, int y);
    void OnLeaveTimer();
    // Draws the trend and copies it to target at the plot's place.
    void Paint(HDC target);
    void OnSaveClicked();
    void OnFocus();
    void CheckSpanButton();
    bool OnScreen() const;
    RECT PlotPlace() const;

    const History& history_;
    TrendPainter painter_;
    PaintFailures paintFailures_{reporter_, "trend"};
    TrendView view_;
    UiFont font_;
    std::vector<HWND> spanButtons_;
    PointerLeaveWatch leaveWatch_{LeaveTimerId};
    Subscription decimalSymbolSubscription_;
};

}  // namespace tarnix
