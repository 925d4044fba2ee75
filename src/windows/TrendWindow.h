// The trend window: the readings of up to eight channels over the last
// 10 minutes, hour, 8 hours or 24 hours, following every poll; buttons to pick
// the span, to save what is shown as a CSV file and to copy the plot as a
// bitmap. Or any period reviewed from the hourly files: a start and a span
// picked, stepped back and forth a span at a time, zoomed with the wheel
// around the pointer and panned by dragging, read on a thread of its own and
// drawn as the files come (see PeriodReading); "Live" returns to the polls. A top-level window of
// its own (no owner), so that it stays on screen and goes on following the polls while the main
// window is minimised; closing it only hides it.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "channels/ChannelFileWatch.h"
#include "common/HandOver.h"
#include "common/Observers.h"
#include "history/History.h"
#include "history/PeriodExportJob.h"
#include "trend/PeriodReading.h"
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
    // A live span: back to the polls, if a period was reviewed.
    void SetSpan(LocalSeconds span);

    // Where a review reads the hourly files, in UTF-8 ("" for nowhere), and
    // the channel file's settings whose limits its figures count (both must
    // outlive the window).
    void SetReviewFolder(std::string folder) { folder_ = std::move(folder); }
    void SetChannelSettings(const ChannelSettings& settings) { settings_ = &settings; }

    // Shows [start, start + span] from the hourly files; its reading starts at
    // once, and one going on is abandoned.
    void Review(LocalSeconds start, LocalSeconds span);
    // Back to the polls, following them again.
    void ReturnToLive();

    // The viewer's window (no polls, only the files of a folder): the live
    // spans show the files' last rows and take up the rows added to them,
    // and closing the window ends the program.
    void ViewFilesOnly();
    // A line the window shows in its status line (the viewer has no event log).
    void ShowNote(const std::string& line);
    bool Reviewing() const { return reading_ != nullptr; }
    // The reviewed period's reading; null while live.
    const PeriodReading* Reading() const { return reading_.get(); }
    // Saves the reviewed period to path on a thread of its own, the shown
    // channels or all 120: the file gets its name only once whole.
    void ExportReview(const std::string& path, bool allChannels);
    // The export going on, or null.
    const PeriodExportJob* Export() const { return export_.get(); }
    // The start and the end of what is shown.
    LocalSeconds ShownStart() const { return view_.end - view_.span; }
    LocalSeconds ShownEnd() const { return view_.end; }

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
    void CreateReviewControls();
    // A click or key on the review's strip.
    void OnReviewCommand(int id, int code);
    void OnStartPicked();
    // The wheel over the plot: zooms around the time under the pointer.
    void OnWheel(int delta, int x);
    void OnDragEnd(int x);
    // The reading has more to show, or has ended.
    void OnReadingTold();
    // The channel box: its list shown, or the box put right.
    void TakeChannelsBox();
    void ShowChannelsBox();
    // The channel file's limits, for a period's figures.
    std::array<PeriodLimits, ChannelCount> ReviewLimits() const;
    // The viewer follows the files: the live span read again.
    void OnFollowTimer();
    void OnExportTold();
    void ShowReviewState();
    // The plot's column under x in the window, and the plot's width.
    int PlotColumnAt(int x) const;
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
    std::string folder_;
    const ChannelSettings* settings_ = nullptr;
    // The end of the live span, as the last poll set it.
    LocalSeconds liveEnd_ = 0;
    TrendPainter painter_;
    PaintFailures paintFailures_{reporter_, "trend"};
    TrendView view_;
    UiFont font_;
    std::vector<HWND> spanButtons_;
    HWND startPicker_ = nullptr;
    HWND spanList_ = nullptr;
    HWND reviewStatus_ = nullptr;
    HWND channelsBox_ = nullptr;
    // Where a drag over the plot started, while the button is down.
    int dragFrom_ = -1;
    // Before the reading: its thread posts to it until it ends.
    HandOver readingTold_{reporter_, [this] { OnReadingTold(); }};
    std::unique_ptr<PeriodReading> reading_;
    // The viewer's: the period followed is read again into pending_, which
    // takes reading_'s place once read, so the plot never goes blank.
    bool filesOnly_ = false;
    bool following_ = false;
    std::unique_ptr<PeriodReading> pending_;
    std::string note_;
    HWND exportProgress_ = nullptr;
    HWND cancelExport_ = nullptr;
    // What the last export came to, for the status line.
    std::string exportNote_;
    HandOver exportTold_{reporter_, [this] { OnExportTold(); }};
    std::unique_ptr<PeriodExportJob> export_;
    PointerLeaveWatch leaveWatch_{LeaveTimerId};
    Subscription decimalSymbolSubscription_;
};

}  // namespace tarnix
