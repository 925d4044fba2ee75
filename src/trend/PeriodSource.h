// A reviewed period's source: the columns read so far from the hourly files,
// the legend with each channel's figures over the period, and the readout
// with the last reading of the column under the pointer.
#pragma once

#include "trend/PeriodColumns.h"
#include "trend/TrendSource.h"

namespace tarnix {

class PeriodSource : public TrendSource {
public:
    // The columns must outlive the source, and not change while it is used
    // (their reading's lock held).
    explicit PeriodSource(const PeriodColumns& columns) : columns_(columns) {}

    void Place(LocalSeconds start, LocalSeconds span, int width) override;
    std::vector<ColumnExtent> Columns(int channel, ValueRange& range) const override;
    std::string LegendText(int channel, const std::string& name, char decimalSeparator,
                           TemperatureUnit unit) const override;
    LocalSeconds ReadoutAt(int column, const std::vector<int>& channels,
                           std::vector<MilliDegrees>& readings) const override;

private:
    const PeriodColumns& columns_;
    int width_ = 0;
};

// "#17 Kiln 3 top: low 70.125°F, high 1296.731°F, mean 400.250°F, above its
// high limit 2 h 5 min, below its low limit 10 s" (the times only where the
// channel file gives the limit), or "#17" without a reading.
std::string PeriodFiguresText(int channel, const std::string& name, const ChannelFigures& figures,
                              const PeriodLimits& limits, char decimalSeparator,
                              TemperatureUnit unit);

}  // namespace tarnix
