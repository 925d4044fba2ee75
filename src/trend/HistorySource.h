// The live trend's source: the polls of the history, each column's polls
// traced as they are, the legend with each channel's latest reading and the
// readout with the poll nearest the pointer.
#pragma once

#include "history/History.h"
#include "trend/TrendSource.h"

namespace tarnix {

class HistorySource : public TrendSource {
public:
    // The history must outlive the source.
    explicit HistorySource(const History& history) : history_(history) {}

    void Place(LocalSeconds start, LocalSeconds span, int width) override;
    std::vector<ColumnExtent> Columns(int channel, ValueRange& range) const override;
    std::string LegendText(int channel, const std::string& name, char decimalSeparator,
                           TemperatureUnit unit) const override;
    LocalSeconds ReadoutAt(int column, const std::vector<int>& channels,
                           std::vector<MilliDegrees>& readings) const override;

private:
    const History& history_;
    LocalSeconds start_ = 0;
    LocalSeconds span_ = 0;
    PollColumns polls_;
};

}  // namespace tarnix
