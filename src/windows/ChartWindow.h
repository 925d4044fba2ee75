// The main window's chart: a child window that shows the readings as the bar
// chart, highlights the channel under the pointer and reports its value as the
// hover line.
#pragma once

#include <windows.h>

#include <bitset>
#include <functional>
#include <string>

#include "chart/ChartPainter.h"
#include "common/Observers.h"
#include "measurement/ChannelNames.h"
#include "measurement/ReadingText.h"
#include "measurement/Readings.h"
#include "measurement/Sensors.h"
#include "windows/PaintFailures.h"
#include "windows/PointerLeaveWatch.h"
#include "windows/Window.h"

namespace tarnix {

class ChartWindow : public Window<ChartWindow> {
public:
    static constexpr UINT_PTR LeaveTimerId = 1;

    static WindowClass Class();

    // Creates the chart as a visible child of parent at place (parent client
    // coordinates), without readings until Show; the hover line is written
    // with the decimal symbol as it is then, which must outlive this object.
    // The hit test bounds the pointer by the client size of the top-level
    // window parent belongs to (the main window). Raises Exception when the
    // window or its bitmap cannot be created.
    ChartWindow(HWND parent, const Observed<char>& decimalSymbol, const RECT& place,
                Reporter& reporter, int controlId = 0);
    ~ChartWindow();

    // A poll's readings, drawn at once.
    void Show(const Readings& readings);

    // The hover line: "", "#17" or "#17: 71.327°F"; the observer is told the
    // current text at once and then every change.
    Subscription SubscribeHoverLine(Observers<std::string>::Observer observer);

    // The plant's channel names and sensors the hover line shows, from the
    // next redraw on; they must outlive the window. None until set.
    void SetChannels(const ChannelNames& names, const Sensors& sensors) {
        names_ = &names;
        sensors_ = &sensors;
    }
    // The unit the hover line shows; °F until set.
    void SetTemperatureUnit(TemperatureUnit unit) { unit_ = unit; }

    // The channels in alarm, drawn so from the next redraw on.
    void SetInAlarm(const std::bitset<ChannelCount>& channels) { inAlarm_ = channels; }

    // Told of a click on a channel's bar: the channel, and whether Ctrl was
    // held (to add it to the channels shown rather than show it alone).
    using ChannelClick = std::function<void(int channel, bool withCtrl)>;
    void SetOnChannelClick(ChannelClick onClick) { onChannelClick_ = std::move(onClick); }

    // Paints the chart at once (its bitmap drawn and copied to the window) and
    // updates the hover line. A failure to draw is reported; the hover line is
    // updated all the same.
    void Redraw();

    // The pointer moved to (x, y) in this window's client coordinates: keeps the
    // pointer's leave watch running, and repaints when the channel under it
    // changed.
    void OnMouseMove(int x, int y);

    // A click at (x, y): tells the click observer which bar it hit, if any.
    void OnClick(int x, int y, bool withCtrl);

    // The leave watch's timer: once the pointer is outside the chart, the watch
    // stops, the hovered channel is cleared and the chart repainted.
    void OnLeaveTimer();

    int HoverIndex() const { return hoverIndex_; }
    const std::string& HoverText() const { return hoverText_; }
    bool LeaveTimerRunning() const { return leaveWatch_.Running(); }
    ChartPainter& Chart() { return chart_; }

private:
    friend class Window<ChartWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the chart into its bitmap and copies it to target.
    void Paint(HDC target);
    void UpdateHoverLine();
    // The channel whose cell holds (x, y), or -1.
    int ChannelAt(int x, int y) const;

    ChartPainter chart_;
    PaintFailures paintFailures_{reporter_, "chart"};
    Readings readings_ = NoReadings();
    const Observed<char>& decimalSymbol_;
    const ChannelNames* names_ = &NoChannelNames;
    const Sensors* sensors_ = &TypeKSensors;
    TemperatureUnit unit_ = TemperatureUnit::Fahrenheit;
    std::bitset<ChannelCount> inAlarm_;
    int hoverIndex_ = -1;
    std::string hoverText_;
    Observers<std::string> hoverObservers_;
    ChannelClick onChannelClick_;
    PointerLeaveWatch leaveWatch_{LeaveTimerId};
};

}  // namespace tarnix
