#include "trend/TrendLayout.h"

#include <algorithm>

namespace tarnix {

TrendLayout LayOutTrend(int width, int height, int lineHeight, int valueLabelWidth,
                        int timeLabelWidth, int legendLines) {
    TrendLayout layout;
    layout.legendTop = TrendMargin;
    layout.readoutTop = height - TrendMargin - lineHeight;
    // The top tick's label is centred on the plot's top row, so half a line is
    // kept free between it and the legend.
    layout.plot.top = layout.legendTop + legendLines * lineHeight + lineHeight / 2 + LabelGap;
    layout.plot.bottom = layout.readoutTop - lineHeight - 2 * LabelGap;
    layout.timeLabelTop = layout.plot.bottom + LabelGap;
    layout.plot.left = TrendMargin + valueLabelWidth + LabelGap;
    // The last clock label may be centred on the last column.
    layout.plot.right = width - TrendMargin - (timeLabelWidth + 1) / 2;
    layout.plot.right = std::max(layout.plot.right, layout.plot.left + 1);
    layout.plot.bottom = std::max(layout.plot.bottom, layout.plot.top + 1);
    return layout;
}

std::vector<LegendPlace> FlowLegend(const std::vector<int>& widths, int left, int right,
                                    int space) {
    std::vector<LegendPlace> places;
    LegendPlace next{left, 0};
    for (const int width : widths) {
        if (next.x != left && next.x + width > right) {
            next = LegendPlace{left, next.line + 1};
        }
        places.push_back(next);
        next.x += width + space;
    }
    return places;
}

}  // namespace tarnix
