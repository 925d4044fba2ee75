// What the trend draws from: the live history's polls (HistorySource), or a
// period reviewed from the hourly files (PeriodSource). The painter asks it
// for each shown channel's columns at the plot's width, a channel's legend
// entry and the readout under the pointer; the axes, the lines and the texts
// are drawn alike for both.
#pragma once

#include <string>
#include <vector>

#include "common/LocalSeconds.h"
#include "measurement/MilliDegrees.h"
#include "measurement/ReadingText.h"
#include "trend/TrendTrace.h"
#include "trend/ValueAxis.h"

namespace tarnix {

class TrendSource {
public:
    virtual ~TrendSource() = default;

    // Readies [start, start + span] in width columns, before Columns and
    // ReadoutAt are asked.
    virtual void Place(LocalSeconds start, LocalSeconds span, int width) = 0;
    // channel's columns; widens range by every reading in them.
    virtual std::vector<ColumnExtent> Columns(int channel, ValueRange& range) const = 0;
    // channel's legend entry, with its name, its readings in the unit.
    virtual std::string LegendText(int channel, const std::string& name, char decimalSeparator,
                                   TemperatureUnit unit) const = 0;
    // The time the readout gives for column, and each channel's reading there
    // (readings[k] for channels[k]).
    virtual LocalSeconds ReadoutAt(int column, const std::vector<int>& channels,
                                   std::vector<MilliDegrees>& readings) const = 0;
};

}  // namespace tarnix
