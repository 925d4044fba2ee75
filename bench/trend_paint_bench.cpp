// Times one Draw of the trend: 8 channels over 24 hours of one-second polls
// (86,400 polls) in a plot 1000 pixels wide, against the shorter spans. Run
// under Wine: build/win64/bench/trend_paint_bench.exe
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "history/History.h"
#include "support/MedianTime.h"
#include "trend/TrendPainter.h"

namespace {

constexpr int Runs = 50;
constexpr int PlotWidth = 1000;
constexpr int PaintHeight = 500;

// Median time of one call, in milliseconds, after a warm-up.
double MedianMs(const std::function<void()>& call) {
    return tarnix::testing::MedianMilliseconds(call, Runs, 5);
}

}  // namespace

int main() {
    using namespace tarnix;
    // A day of polls: slow drifts a few degrees wide with noise, a spike now
    // and then, and a channel that loses its thermocouple for an hour.
    const LocalSeconds end = ToLocalSeconds({2024, 3, 7, 12, 0, 0});
    History history;
    MilliReadings readings;
    unsigned noise = 12345;
    for (LocalSeconds t = end - SecondsPerDay + 1; t <= end; ++t) {
        for (int c = 0; c < ChannelCount; ++c) {
            noise = noise * 1103515245u + 12345u;
            const double drift = 5.0 * std::sin(static_cast<double>(t) / (600.0 + 37.0 * c));
            const double f =
                70.0 + 10.0 * c + drift + static_cast<double>(noise >> 16 & 0xFF) / 256.0;
            readings[static_cast<std::size_t>(c)] = static_cast<MilliDegrees>(f * 1000.0);
        }
        if (t % 7919 == 0) {
            readings[3] = 1'900'000;
        }
        if (t % SecondsPerDay < SecondsPerHour) {
            readings[5] = NoMilliDegrees;
        }
        history.Add(t, readings);
    }

    TrendView view;
    view.channels = {0, 1, 2, 3, 4, 5, 6, 7};
    view.end = end;
    view.hoverColumn = 400;

    TrendPainter painter;

    std::printf("Trend Draw, 8 channels, %zu one-second polls, median of %d runs (ms)\n",
                history.Size(), Runs);
    std::printf("%-10s %10s %12s\n", "span", "polls", "draw");
    for (const LocalSeconds span : TrendSpans) {
        view.span = span;
        // A plot of PlotWidth columns at this span's °F labels.
        painter.Draw(PlotWidth + 100, PaintHeight, history, view);
        const int width = PlotWidth + 100 + PlotWidth -
                          static_cast<int>(painter.PlotArea().right - painter.PlotArea().left);
        painter.Draw(width, PaintHeight, history, view);
        const double ms = MedianMs([&] { painter.Draw(width, PaintHeight, history, view); });
        char label[16];
        std::snprintf(label, sizeof label, "%lld min", static_cast<long long>(span / 60));
        std::printf("%-10s %10zu %12.3f   (plot %ld x %ld)\n", label,
                    history.Size() - history.FirstAtOrAfter(end - span), ms,
                    painter.PlotArea().right - painter.PlotArea().left,
                    painter.PlotArea().bottom - painter.PlotArea().top);
        std::fflush(stdout);
    }
    return 0;
}
