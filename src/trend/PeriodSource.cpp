/*
 * Shows a reviewed period from its gathered columns, whose own start and span set the times, so
 * that Place takes over the width alone. Place must come before ReadoutAt, which divides by that
 * width to find the column's time. The legend depends on the period's figures and not on the
 * width.
 */
#include "trend/PeriodSource.h"

#include <chrono>

#include "common/DurationText.h"
#include "trend/TimeAxis.h"
#include "trend/TrendText.h"

namespace tarnix {

void PeriodSource::Place(LocalSeconds, LocalSeconds, int width) {
    // The period is the one read; the window asks for no other.
    width_ = width;
}

std::vector<ColumnExtent> PeriodSource::Columns(int channel, ValueRange& range) const {
    return columns_.Columns(channel, width_, range);
}

std::string PeriodSource::LegendText(int channel, const std::string& name, char decimalSeparator,
                                     TemperatureUnit unit) const {
    return PeriodFiguresText(channel, name, columns_.Figures(channel), columns_.Limits(channel),
                             decimalSeparator, unit);
}

LocalSeconds PeriodSource::ReadoutAt(int column, const std::vector<int>& channels,
                                     std::vector<MilliDegrees>& readings) const {
    readings.assign(channels.size(), NoMilliDegrees);
    // Columns has to widen some range; this one is thrown away, so pointing at the plot leaves its
    // value range alone.
    ValueRange unused;
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const std::vector<ColumnExtent> line = columns_.Columns(channels[k], width_, unused);
        // A pointer outside the plot leaves the readings at NoMilliDegrees, but still gets a time.
        if (column >= 0 && column < width_) {
            readings[k] = line[static_cast<std::size_t>(column)].last;
        }
    }
    return ColumnTime(column, columns_.Start(), columns_.Span(), width_);
}

std::string PeriodFiguresText(int channel, const std::string& name, const ChannelFigures& figures,
                              const PeriodLimits& limits, char decimalSeparator,
                              TemperatureUnit unit) {
    // Passing no reading gives the channel's label alone, which is the whole text until the
    // channel has a reading.
    std::string text = ChannelReadingText(channel, name, NoMilliDegrees, decimalSeparator, unit);
    if (figures.readings == 0) {
        return text;
    }
    // An unnamed channel reads "#17 low …", a named one "#17 Kiln 3 top: low …".
    text += name.empty() ? " " : ": ";
    text += "low " + DegreesText(figures.lowest, decimalSeparator, unit) + ", high " +
            DegreesText(figures.highest, decimalSeparator, unit) + ", mean " +
            DegreesText(figures.Mean(), decimalSeparator, unit);
    // The limit's presence decides, not the time: a limit that was never passed is still listed,
    // with a duration of zero.
    if (limits.high) {
        text += ", above its high limit " + DurationText(std::chrono::seconds(figures.aboveHigh));
    }
    if (limits.low) {
        text += ", below its low limit " + DurationText(std::chrono::seconds(figures.belowLow));
    }
    return text;
}

}  // namespace tarnix
