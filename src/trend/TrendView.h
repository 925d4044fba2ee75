// What the trend window shows: which channels, over which span, ending when.
#pragma once

#include <vector>

#include "common/LocalSeconds.h"
#include "measurement/ChannelNames.h"
#include "measurement/ReadingText.h"

namespace tarnix {

// The most channels one trend shows, each in its own colour.
constexpr int MaxTrendChannels = 8;

// The spans the trend offers, in seconds: 10 minutes, 1 hour, 8 hours, 24 hours.
constexpr LocalSeconds TrendSpans[] = {10 * 60, SecondsPerHour, 8 * SecondsPerHour, SecondsPerDay};

// The spans a reviewed period is offered in: 1 hour, 8 hours, 24 hours, 7
// days, 31 days; the wheel zooms to any span between the shortest live span
// and the longest of these.
constexpr LocalSeconds ReviewSpans[] = {SecondsPerHour, 8 * SecondsPerHour, SecondsPerDay,
                                        7 * SecondsPerDay, 31 * SecondsPerDay};

struct TrendView {
    // Channel numbers (0 … 119) in legend order, at most MaxTrendChannels.
    std::vector<int> channels;
    // The span shown is [end − span, end].
    LocalSeconds end = 0;
    LocalSeconds span = 10 * 60;
    char decimalSeparator = '.';
    // The unit the axis, the legend and the readout show.
    TemperatureUnit unit = TemperatureUnit::Fahrenheit;
    // The plot column the pointer is over (0 … plot width − 1), or −1.
    int hoverColumn = -1;
    // The plant's names of the channels, for the legend and the readout.
    const ChannelNames* names = &NoChannelNames;
};

}  // namespace tarnix
