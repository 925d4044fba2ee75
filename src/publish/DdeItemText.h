// The text of every DDE item but the table: a reading, the poll's time and the
// lists the Readings and System topics answer with.
#pragma once

#include <array>
#include <string>

#include "measurement/Readings.h"
#include "publish/DdeTopics.h"

namespace tarnix {

// What a poll publishes on the topic Readings: the very texts of its CSV data
// line, the time ("09:00:04") and each channel's value ("71.327", empty
// without a reading), the latter unquoted as a spreadsheet reads the field.
struct DdeReadingsTexts {
    std::string time;
    std::array<std::string, ChannelCount> values;
};

// The 8-bit text of a Readings or System item (the table item "Live" keeps its
// own value). Lists are TAB-separated:
//   System!Topics          PTData→Readings→System
//   System!SysItems        Topics→SysItems→Formats→Status→TopicItemList
//   System!TopicItemList   as SysItems
//   System!Formats         TEXT→UNICODETEXT
//   System!Status          Ready
//   Readings!TopicItemList Time→T0→T1→ … →T119 (the CSV header's order)
std::string DdeItemText(const DdeItem& item, const DdeReadingsTexts& readings);

}  // namespace tarnix
