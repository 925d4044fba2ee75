// What the alarms give the outputs. The alarm record: one line per alarm change, with its local
// date and time, in a monthly record beside the hourly files (see MonthlyRecord.h). A file named
// "Tarnix alarms 2024.03.csv" starts
//   "Time","Channel","Name","Alarm","Reading"
//   2024-03-07 02:14:09,17,Quench inlet,high,185.250
//   2024-03-07 02:16:14,17,Quench inlet,over,178.000
// the alarm being "high", "low", "sensor" (no reading) or "over", the reading
// in °F with a point, empty without one. A name a spreadsheet would take for a
// formula ("=…", "+…", "-…", "@…") is written after an apostrophe.
#pragma once

#include <string>
#include <vector>

#include "channels/ChannelAlarms.h"
#include "measurement/ChannelNames.h"
#include "measurement/PollRecord.h"
#include "publish/DdeAlarms.h"
#include "recording/CsvText.h"
#include "recording/MonthlyRecord.h"

namespace tarnix {

constexpr MonthlyRecordKind AlarmRecordKind{
    "Tarnix alarms", "\"Time\",\"Channel\",\"Name\",\"Alarm\",\"Reading\"\r\n", "alarm record",
    "alarm changes"};

inline std::vector<std::string> AlarmRecordFields(const AlarmChange& change) {
    return {std::to_string(change.channel), FormulaSafe(change.name),
            change.now == AlarmKind::None ? "over" : AlarmKindText(change.now),
            FormatMilliDegrees(change.reading, '.')};
}

// Someone acknowledged what waited: the row names them where a channel's
// name stands ("acknowledged" in the alarm column, no channel, no reading).
inline std::vector<std::string> AcknowledgedRecordFields(const std::string& user) {
    return {"", FormulaSafe(user), "acknowledged", ""};
}

// The DDE topic Alarms after poll: each channel's name and alarm, the list of
// alarms going on with the poll's reading texts, and how many alarms and
// failures wait to be acknowledged.
DdeAlarms PublishedAlarms(const ChannelAlarms& alarms, const ChannelNames& names,
                          const PollRecord& poll, std::size_t unacknowledged);

}  // namespace tarnix
