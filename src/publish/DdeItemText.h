// The text of every DDE item but the table: a reading, the poll's time and the
// lists the Readings and System topics answer with.
#pragma once

#include <string>

#include "measurement/PollRecord.h"
#include "publish/DdeAlarms.h"
#include "publish/DdeTopics.h"

namespace tarnix {

// The 8-bit text of a Readings, Alarms or System item (the table item "Live"
// keeps its own value). Lists are TAB-separated:
//   System!Topics          PTData→Readings→Alarms→System
//   System!SysItems        Topics→SysItems→Formats→Status→TopicItemList
//   System!TopicItemList   as SysItems
//   System!Formats         TEXT→UNICODETEXT
//   System!Status          Ready
//   Readings!TopicItemList Time→T0→T1→ … →T119 (the CSV header's order)
//   Alarms!TopicItemList   Active→N0→ … →N119→A0→ … →A119
// A reading's item is the poll's text of that channel ("71.327", empty without
// a reading), the item Time the poll's time ("09:00:04"); the Alarms items
// are alarms' texts.
std::string DdeItemText(const DdeItem& item, const PollRecord& poll, const DdeAlarms& alarms);

}  // namespace tarnix
