// Draws the trend into its off-screen bitmap: the legend, the plot with its
// grid, axes and one line per channel, and the readout of the time under the
// pointer.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "chart/Bitmap.h"
#include "common/GdiOwners.h"
#include "history/History.h"
#include "trend/TrendLayout.h"
#include "trend/TrendSource.h"
#include "trend/TrendTrace.h"
#include "trend/TrendView.h"
#include "trend/ValueAxis.h"

namespace tarnix {

class TrendPainter {
public:
    // Creates the pens and the font (Tahoma 8 pt). Raises Exception when one
    // cannot be made.
    TrendPainter();
    ~TrendPainter();

    TrendPainter(const TrendPainter&) = delete;
    TrendPainter& operator=(const TrendPainter&) = delete;

    // Draws view of source for a paint area of width × height into
    // TrendBitmap, which then has exactly that size. Raises Exception when the
    // bitmap cannot be made.
    void Draw(int width, int height, TrendSource& source, const TrendView& view);
    // The same for the live history.
    void Draw(int width, int height, const History& history, const TrendView& view);

    Bitmap& TrendBitmap() { return bitmap_; }

    // Where the plot lies in the paint area at the last Draw's size; the
    // pointer's column is x − PlotArea().left.
    RECT PlotArea() const { return plot_; }

    // The temperature ticks (in the unit shown) and the labelled clock times of the last Draw.
    const ValueTicks& LastValueTicks() const { return valueTicks_; }
    const std::vector<LocalSeconds>& LastTimeTicks() const { return timeTicks_; }
    // The legend's entries of the last Draw, in the channels' order.
    const std::vector<std::string>& LegendTexts() const { return legendTexts_; }

private:
    // Gathers the shown channels' polls into plotWidth columns and fits the
    // temperature ticks to them.
    void Trace(TrendSource& source, const TrendView& view, int plotWidth, int plotHeight);
    void DrawGridAndLabels(const TrendView& view, LocalSeconds start);
    void DrawLines();
    // The legend's entries, "#17 1296.731°F" with the latest reading, placed in
    // lines across the width.
    void PlaceLegend(const TrendSource& source, const TrendView& view, int width);
    void DrawLegend(int top);
    void DrawReadout(const TrendSource& source, const TrendView& view, int top);
    void DrawTextAt(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;

    // The drawing objects come before the bitmap, whose device context holds
    // them selected: it goes first.
    Font font_;
    Pen gridPen_;
    Pen framePen_;
    Pen cursorPen_;
    std::array<Pen, MaxTrendChannels> channelPens_;
    std::array<Brush, MaxTrendChannels> channelBrushes_;
    Bitmap bitmap_;
    RECT plot_{};
    int lineHeight_ = 0;
    int timeLabelWidth_ = 0;

    // The last Draw's findings, kept to spare allocations at every paint.
    std::vector<std::vector<ColumnExtent>> traces_;
    ValueRange range_;
    ValueTicks valueTicks_;
    std::vector<LocalSeconds> timeTicks_;
    std::vector<POINT> points_;
    std::vector<DWORD> runLengths_;
    std::vector<std::string> legendTexts_;
    std::vector<LegendPlace> legendPlaces_;
    int tracedPlotWidth_ = 0;
};

// The colour of the k-th shown channel (k < MaxTrendChannels).
COLORREF TrendChannelColour(int k);

}  // namespace tarnix
