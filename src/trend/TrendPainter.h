// Draws the trend into its off-screen bitmap: the legend, the plot with its
// grid, axes and one line per channel, and the readout of the time under the
// pointer.
#pragma once

#include <windows.h>

#include "chart/Bitmap.h"
#include "history/History.h"
#include "trend/TrendView.h"

namespace tarnix {

class TrendPainter {
public:
    TrendPainter();
    ~TrendPainter();

    TrendPainter(const TrendPainter&) = delete;
    TrendPainter& operator=(const TrendPainter&) = delete;

    // Draws view of history for a paint area of width × height into
    // TrendBitmap, which then has exactly that size. Raises Exception when the
    // bitmap cannot be made.
    void Draw(int width, int height, const History& history, const TrendView& view);

    Bitmap& TrendBitmap() { return bitmap_; }

    // Where the plot lies in the paint area at the last Draw's size; the
    // pointer's column is x − PlotArea().left.
    RECT PlotArea() const { return plot_; }

private:
    Bitmap bitmap_;
    RECT plot_{};
};

}  // namespace tarnix
