/*
 * Draws the whole trend into one off-screen bitmap, which the window then takes through
 * TrendBitmap. The constructor selects the font into the bitmap's device context once, and text is
 * measured and drawn there from then on. Each Draw places the legend, traces the channels until
 * the plot's width fits its labels, then paints grid, cursor, lines, legend and readout in that
 * order, so later items cover earlier ones. The steps pass their results on through members such
 * as traces_, valueTicks_ and plot_, so none of the drawing methods can run before Trace and the
 * layout.
 */
#include "trend/TrendPainter.h"

#include <algorithm>

#include "common/Exception.h"
#include "common/SystemErrorText.h"
#include "trend/HistorySource.h"
#include "trend/TimeAxis.h"
#include "trend/TrendLayout.h"
#include "trend/TrendText.h"

namespace tarnix {

namespace {

// Dark lines on white, so that a copy pasted into a report looks as it does
// on screen.
constexpr COLORREF BackgroundColour = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF TextColour = RGB(0x40, 0x40, 0x40);
constexpr COLORREF GridColour = RGB(0xE0, 0xE0, 0xE0);
constexpr COLORREF FrameColour = RGB(0xA0, 0xA0, 0xA0);
constexpr COLORREF CursorColour = RGB(0x70, 0x70, 0x70);

// Eight colours far apart in hue and dark enough to read on white.
constexpr COLORREF ChannelColours[MaxTrendChannels] = {
    RGB(0x1F, 0x77, 0xB4),  // blue
    RGB(0xD6, 0x27, 0x28),  // red
    RGB(0x2C, 0xA0, 0x2C),  // green
    RGB(0xFF, 0x7F, 0x0E),  // orange
    RGB(0x94, 0x67, 0xBD),  // purple
    RGB(0x8C, 0x56, 0x4B),  // brown
    RGB(0xE3, 0x77, 0xC2),  // pink
    RGB(0x17, 0xBE, 0xCF),  // cyan
};

constexpr char FontFace[] = "Tahoma";
constexpr int FontPoints = 8;
// The widest clock label, and the space kept between two of them.
constexpr char WidestClockText[] = "00:00";
// Added to the clock label's width when the time step is chosen, so that neighbouring labels don't
// run together.
constexpr int TimeLabelSpace = 16;
// The swatch is the bar of colour before a legend entry's text; its height is split evenly about
// the middle of the text line, so it should stay even.
constexpr int SwatchWidth = 12;
constexpr int SwatchHeight = 4;
constexpr int LegendSpace = 14;

// A solid pen one pixel wide, owned by the returned object. Failure raises Exception with the
// system's error text, so no caller needs to test for an empty pen.
Pen MakePen(COLORREF colour) {
    Pen pen(CreatePen(PS_SOLID, 1, colour));
    if (!pen) {
        throw Exception("Cannot create a pen for the trend: " + SystemErrorText(GetLastError()));
    }
    return pen;
}

Brush MakeBrush(COLORREF colour) {
    Brush brush(CreateSolidBrush(colour));
    if (!brush) {
        throw Exception("Cannot create a brush for the trend: " + SystemErrorText(GetLastError()));
    }
    return brush;
}

// The font, sized for dc's pixels per inch.
Font MakeFont(HDC dc) {
    // The negative height asks GDI for the height of the characters without internal leading,
    // which is what a point size means. At 96 pixels per inch 8 points give 8 × 96 / 72 = 10.67,
    // rounded by MulDiv to 11.
    Font font(CreateFontA(-MulDiv(FontPoints, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0,
                          FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          FontFace));
    if (!font) {
        throw Exception(std::string("Cannot create the trend font ") + FontFace + ": " +
                        SystemErrorText(GetLastError()));
    }
    return font;
}

}  // namespace

// Indexes the table directly, so k must lie from 0 to MaxTrendChannels - 1. It is the channel's
// place among those shown, not its channel number: removing the first channel shifts the colours
// of the rest.
COLORREF TrendChannelColour(int k) {
    return ChannelColours[k];
}

// The font is made for the screen's resolution, from a device context held only while the font is
// created. The pens and brushes for all channels are made here once, so a paint creates none.
TrendPainter::TrendPainter()
    : font_(MakeFont(WindowDc(nullptr).Get())),
      gridPen_(MakePen(GridColour)),
      framePen_(MakePen(FrameColour)),
      cursorPen_(MakePen(CursorColour)) {
    for (int k = 0; k < MaxTrendChannels; ++k) {
        channelPens_[static_cast<std::size_t>(k)] = MakePen(ChannelColours[k]);
        channelBrushes_[static_cast<std::size_t>(k)] = MakeBrush(ChannelColours[k]);
    }
    HDC dc = bitmap_.Canvas();
    // The font must be selected before the metrics and the clock label are measured below, as both
    // describe the font then in the device context. Nothing in this class selects another one
    // later.
    SelectObject(dc, font_.Get());
    // Without this each text would be drawn on a filled box of the background colour and wipe out
    // grid lines beneath it.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColour);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    lineHeight_ = metrics.tmHeight;
    timeLabelWidth_ = TextWidth(WidestClockText);
}

TrendPainter::~TrendPainter() = default;

int TrendPainter::TextWidth(const std::string& text) const {
    SIZE size{};
    GetTextExtentPoint32A(bitmap_.Canvas(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void TrendPainter::DrawTextAt(int x, int y, const std::string& text) {
    TextOutA(bitmap_.Canvas(), x, y, text.data(), static_cast<int>(text.size()));
}

// Wraps the history in a source that lives just for this call; nothing of it is kept for the next
// paint.
void TrendPainter::Draw(int width, int height, const History& history, const TrendView& view) {
    HistorySource source(history);
    Draw(width, height, source, view);
}

void TrendPainter::Draw(int width, int height, TrendSource& source, const TrendView& view) {
    HDC dc = bitmap_.Canvas();
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    if (width != bitmap_.Width() || height != bitmap_.Height()) {
        bitmap_.SetSize(width, height);
    }
    // Everything later draws on top of what is there, so the last picture has to be wiped even
    // when the size is unchanged. PATCOPY fills with the white brush selected above.
    PatBlt(dc, 0, 0, width, height, PATCOPY);

    // The temperature labels' width sets where the plot starts, and the labels follow
    // from the readings in the plot's columns; the readings' range does not
    // depend on the column width, so the labels of a trace at the last width
    // settle the layout, and only a changed width is traced again.
    PlaceLegend(source, view, width);
    const int legendLines = legendPlaces_.empty() ? 1 : legendPlaces_.back().line + 1;
    // A first layout with labels of no width, as the ticks aren't known yet. It gives the plot's
    // height for the first trace, and a width to begin with when nothing has been traced before.
    TrendLayout layout = LayOutTrend(width, height, lineHeight_, 0, timeLabelWidth_, legendLines);
    // The last paint's width is the best first guess: when neither the window nor the labels
    // changed, one trace is enough. If the guess is 600 and the labels leave 560 columns, the
    // second pass traces at 560.
    int plotWidth = tracedPlotWidth_ > 0 ? tracedPlotWidth_ : layout.plot.Width();
    for (int attempt = 0; attempt < 2; ++attempt) {
        Trace(source, view, plotWidth, layout.plot.Height());
        int labelWidth = 0;
        for (int k = 0; k < valueTicks_.Count(); ++k) {
            labelWidth =
                std::max(labelWidth, TextWidth(ValueTickText(valueTicks_.At(k), valueTicks_.step,
                                                             view.decimalSeparator)));
        }
        layout = LayOutTrend(width, height, lineHeight_, labelWidth, timeLabelWidth_, legendLines);
        if (layout.plot.Width() == plotWidth) {
            break;
        }
        plotWidth = layout.plot.Width();
    }
    plot_ = RECT{layout.plot.left, layout.plot.top, layout.plot.right, layout.plot.bottom};

    const LocalSeconds start = view.end - view.span;
    // The step depends on the final plot width, so the ticks are chosen only after the layout has
    // settled.
    timeTicks_ = TimeTicks(start, view.end,
                           ChooseTimeStep(view.span, plotWidth, timeLabelWidth_ + TimeLabelSpace));
    DrawGridAndLabels(view, start);
    // A column of -1 means no pointer over the plot, and a column left from a wider plot is
    // ignored too. The cursor is drawn before the lines so that it doesn't hide a trace.
    if (view.hoverColumn >= 0 && view.hoverColumn < plotWidth) {
        SelectObject(dc, cursorPen_.Get());
        MoveToEx(dc, plot_.left + view.hoverColumn, plot_.top, nullptr);
        LineTo(dc, plot_.left + view.hoverColumn, plot_.bottom);
    }
    DrawLines();
    DrawLegend(layout.legendTop);
    // The hint is centred in the plot. With no channels chosen the range is empty as well, so that
    // case is tested first to pick the fitting hint.
    if (view.channels.empty() || range_.Empty()) {
        const std::string hint = view.channels.empty() ? NoChannelsHint : NoReadingsHint;
        DrawTextAt((plot_.left + plot_.right - TextWidth(hint)) / 2,
                   (plot_.top + plot_.bottom - lineHeight_) / 2, hint);
    }
    if (view.hoverColumn >= 0 && view.hoverColumn < plotWidth) {
        DrawReadout(source, view, layout.readoutTop);
    }
}

// Place must come before Columns, as it tells the source which period and how many columns are
// meant. range_ starts empty and is widened by each channel in turn, so all lines share one
// temperature axis.
void TrendPainter::Trace(TrendSource& source, const TrendView& view, int plotWidth,
                         int plotHeight) {
    tracedPlotWidth_ = plotWidth;
    source.Place(view.end - view.span, view.span, plotWidth);
    range_ = ValueRange{};
    // Channels past the eighth are left out, which keeps k within the arrays of pens, brushes and
    // colours.
    const std::size_t shown =
        std::min(view.channels.size(), static_cast<std::size_t>(MaxTrendChannels));
    traces_.resize(shown);
    for (std::size_t k = 0; k < shown; ++k) {
        traces_[k] = source.Columns(view.channels[k], range_);
    }
    // The sources keep °F; the axis and the lines are drawn in the unit shown
    // (°C keeps the order of readings, so the range converts as a whole).
    if (view.unit != TemperatureUnit::Fahrenheit) {
        // All four readings of a column have to change unit along with the range; one left in °F
        // would be drawn at the wrong height against the ticks.
        for (std::vector<ColumnExtent>& trace : traces_) {
            for (ColumnExtent& column : trace) {
                for (MilliDegrees* reading :
                     {&column.first, &column.last, &column.low, &column.high}) {
                    *reading = InUnit(*reading, view.unit);
                }
            }
        }
        range_ = ValueRange{InUnit(range_.low, view.unit), InUnit(range_.high, view.unit)};
    }
    // Comes after the conversion, so that the ticks are fitted in the unit shown and not converted
    // from °F.
    valueTicks_ = ChooseValueTicks(range_, plotHeight);
}

void TrendPainter::DrawGridAndLabels(const TrendView& view, LocalSeconds start) {
    HDC dc = bitmap_.Canvas();
    SelectObject(dc, gridPen_.Get());
    const int plotWidth = plot_.right - plot_.left;
    for (const LocalSeconds tick : timeTicks_) {
        // The tick's distance from start is scaled to a column inside the plot, the same scale the
        // traces use, so a grid line meets the readings of its time.
        const int x = plot_.left + TimeColumn(tick, start, view.span, plotWidth);
        MoveToEx(dc, x, plot_.top, nullptr);
        LineTo(dc, x, plot_.bottom);
        const std::string label = TimeLabelText(tick, view.span);
        // Centred under its grid line: a label 30 pixels wide for x = 200 starts at 185.
        DrawTextAt(x - TextWidth(label) / 2, plot_.bottom + LabelGap, label);
    }
    for (int k = 0; k < valueTicks_.Count(); ++k) {
        const int y = ValueRow(valueTicks_.At(k), valueTicks_, plot_.top, plot_.bottom);
        MoveToEx(dc, plot_.left, y, nullptr);
        LineTo(dc, plot_.right, y);
        const std::string label =
            ValueTickText(valueTicks_.At(k), valueTicks_.step, view.decimalSeparator);
        // Right-aligned against the frame: with the plot starting at 60 and a label 35 pixels
        // wide, the text starts at 60 - 4 - 35 = 21. Half a line height up centres it on its grid
        // line.
        DrawTextAt(plot_.left - LabelGap - TextWidth(label), y - lineHeight_ / 2, label);
    }
    // The frame lies just outside the plot's columns and rows.
    SelectObject(dc, framePen_.Get());
    // Rectangle fills its inside with the selected brush, so without the empty one it would paint
    // over the grid just drawn.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // GDI leaves out the right and bottom coordinates given, hence the + 1: for a plot from 50 to
    // 650 the frame's sides lie at 49 and 650, both outside the plot's columns.
    Rectangle(dc, plot_.left - 1, plot_.top - 1, plot_.right + 1, plot_.bottom + 1);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
}

void TrendPainter::DrawLines() {
    HDC dc = bitmap_.Canvas();
    for (std::size_t k = 0; k < traces_.size(); ++k) {
        const TrendPolylines lines =
            TracePolylines(traces_[k], plot_.left, valueTicks_, plot_.top, plot_.bottom);
        // One call draws every run of two points or more; GDI leaves out each
        // run's last pixel, and single points are no line at all, so those
        // pixels are set one by one.
        points_.clear();
        runLengths_.clear();
        // Index of the current run's first point. Runs of 3, 1 and 2 points start at 0, 3 and 4;
        // the middle one becomes a single pixel, the other two go to PolyPolyline as 5 points with
        // the lengths 3 and 2.
        std::size_t at = 0;
        for (const int length : lines.runLengths) {
            // Relies on each run holding at least one point; a length of 0 would reach back into
            // the run before.
            const TrendPoint last = lines.points[at + static_cast<std::size_t>(length) - 1];
            SetPixelV(dc, last.x, last.y, ChannelColours[k]);
            if (length >= 2) {
                for (int i = 0; i < length; ++i) {
                    const TrendPoint& point = lines.points[at + static_cast<std::size_t>(i)];
                    points_.push_back(POINT{point.x, point.y});
                }
                runLengths_.push_back(static_cast<DWORD>(length));
            }
            // Moves on for single points too, or the following runs would be read from the wrong
            // place.
            at += static_cast<std::size_t>(length);
        }
        if (!runLengths_.empty()) {
            SelectObject(dc, channelPens_[k].Get());
            PolyPolyline(dc, points_.data(), runLengths_.data(),
                         static_cast<DWORD>(runLengths_.size()));
        }
    }
}

// Runs before the layout, as the number of legend lines decides how much height is left for the
// plot. view.names must be set whenever a channel is shown.
void TrendPainter::PlaceLegend(const TrendSource& source, const TrendView& view, int width) {
    const std::size_t shown =
        std::min(view.channels.size(), static_cast<std::size_t>(MaxTrendChannels));
    legendTexts_.clear();
    std::vector<int> widths;
    for (std::size_t k = 0; k < shown; ++k) {
        legendTexts_.push_back(source.LegendText(
            view.channels[k], (*view.names)[static_cast<std::size_t>(view.channels[k])],
            view.decimalSeparator, view.unit));
        // The width reserved here must match what DrawLegend draws: a text of 90 pixels takes 12 +
        // 4 + 90 = 106.
        widths.push_back(SwatchWidth + LabelGap + TextWidth(legendTexts_.back()));
    }
    legendPlaces_ = FlowLegend(widths, TrendMargin, width - TrendMargin, LegendSpace);
}

void TrendPainter::DrawLegend(int top) {
    HDC dc = bitmap_.Canvas();
    for (std::size_t k = 0; k < legendTexts_.size(); ++k) {
        const int x = legendPlaces_[k].x;
        const int y = top + legendPlaces_[k].line * lineHeight_;
        const int middle = y + lineHeight_ / 2;
        const RECT swatch{x, middle - SwatchHeight / 2, x + SwatchWidth, middle + SwatchHeight / 2};
        FillRect(dc, &swatch, channelBrushes_[k].Get());
        DrawTextAt(x + SwatchWidth + LabelGap, y, legendTexts_[k]);
    }
}

void TrendPainter::DrawReadout(const TrendSource& source, const TrendView& view, int top) {
    // The size of traces_ is the capped number of channels that Trace left, so the readout names
    // just the channels that have a line.
    const std::vector<int> shown(
        view.channels.begin(), view.channels.begin() + static_cast<std::ptrdiff_t>(traces_.size()));
    std::vector<MilliDegrees> readings;
    const LocalSeconds time = source.ReadoutAt(view.hoverColumn, shown, readings);
    DrawTextAt(plot_.left, top,
               ReadoutText(time, shown, *view.names, readings, view.decimalSeparator, view.unit));
}

}  // namespace tarnix
