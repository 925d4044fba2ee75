/*
 * Serves the live trend from the history through the placement that Place stores. Columns and
 * ReadoutAt work from polls_, whose indices refer to the history as it stood at Place, so Place
 * has to come first. LegendText goes to the history directly and needs no placement.
 */
#include "trend/HistorySource.h"

#include "trend/HoverPoll.h"
#include "trend/TimeAxis.h"
#include "trend/TrendText.h"

namespace tarnix {

void HistorySource::Place(LocalSeconds start, LocalSeconds span, int width) {
    start_ = start;
    span_ = span;
    polls_ = PlacePolls(history_, start, span, width);
}

std::vector<ColumnExtent> HistorySource::Columns(int channel, ValueRange& range) const {
    return TraceChannel(history_, channel, polls_, range);
}

std::string HistorySource::LegendText(int channel, const std::string& name, char decimalSeparator,
                                      TemperatureUnit unit) const {
    const MilliDegrees latest =
        history_.Empty() ? NoMilliDegrees : history_.ReadingAt(history_.Size() - 1, channel);
    return ChannelReadingText(channel, name, latest, decimalSeparator, unit);
}

LocalSeconds HistorySource::ReadoutAt(int column, const std::vector<int>& channels,
                                      std::vector<MilliDegrees>& readings) const {
    const LocalSeconds columnTime = ColumnTime(column, start_, span_, polls_.width);
    const std::size_t poll = NearestPoll(history_, columnTime, polls_.from, polls_.to);
    readings.assign(channels.size(), NoMilliDegrees);
    // NearestPoll answers polls_.to when no poll is placed: the readings then stay NoMilliDegrees
    // and the column's own time is shown.
    if (poll >= polls_.to) {
        return columnTime;
    }
    for (std::size_t k = 0; k < channels.size(); ++k) {
        readings[k] = history_.ReadingAt(poll, channels[k]);
    }
    return history_.TimeAt(poll);
}

}  // namespace tarnix
