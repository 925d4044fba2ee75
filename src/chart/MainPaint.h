// The main window's paint area: a child window that shows the readings as the
// bar chart, highlights the channel under the pointer and reports its value as
// the hover line.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "chart/ChartPainter.h"
#include "measurement/Readings.h"

namespace tarnix {

class TMainPaint {
public:
    // Receives the hover line ("" , "#17" or "#17: 71.327°F") whenever it
    // changes: the main window's HoverLabel.
    using HoverLabelSink = std::function<void(const std::string&)>;

    static constexpr char ClassName[] = "TarnixMainPaint";
    static constexpr UINT_PTR MouseOutTimeId = 1;
    static constexpr UINT MouseOutTimeInterval = 100;  // ms

    // Creates the paint area as a visible child of parent at place (parent
    // client coordinates). readings is shown on every paint and must outlive
    // this object. The hit test bounds the pointer by the client size of the
    // top-level window parent belongs to (the main window). Raises
    // tarnix::Exception when the window or its bitmap cannot be created.
    TMainPaint(HWND parent, const Readings& readings, const RECT& place, int controlId = 0);
    // Destroys the window unless its parent already took it along.
    ~TMainPaint();

    TMainPaint(const TMainPaint&) = delete;
    TMainPaint& operator=(const TMainPaint&) = delete;

    HWND Handle() const { return hwnd_; }

    // Connects the hover line's display; it is given the current text at once.
    void SetHoverLabel(HoverLabelSink show);

    // Draws the chart into ChartBitmap, copies it to the window at once and
    // updates the hover line. A failure to draw goes to the event log; the hover
    // line is updated all the same.
    void MainPaintPaint();

    // The pointer moved to (x, y) in this window's client coordinates: keeps the
    // leave timer running, and repaints when the channel under it changed.
    void MainPaintMouseMove(int x, int y);

    // The leave timer: once the pointer is outside the paint area, stops itself,
    // clears the hovered channel and repaints.
    void MouseOutTimeTimer();

    int HoverIndex() const { return hoverIndex_; }
    const std::string& HoverText() const { return hoverText_; }
    bool MouseOutTimeEnabled() const { return mouseOutTimeEnabled_; }
    TChartPainter& Chart() { return chart_; }

private:
    static void RegisterWindowClass();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC target);
    void UpdateHoverLine();

    TChartPainter chart_;
    const Readings* readings_;
    HWND hwnd_ = nullptr;
    int hoverIndex_ = -1;
    std::string hoverText_;
    HoverLabelSink showHoverText_;
    bool mouseOutTimeEnabled_ = false;
};

}  // namespace tarnix
