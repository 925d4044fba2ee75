// The text of every DDE item but the table: a reading, the poll's time and the
// lists the Readings and System topics answer with.
#pragma once

#include <string>

#include "measurement/PollRecord.h"
#include "publish/DdeTopics.h"

namespace tarnix {

// The 8-bit text of a Readings or System item (the table item "Live" keeps its
// own value). Lists are TAB-separated:
//   System!Topics          PTData→Readings→System
//   System!SysItems        Topics→SysItems→Formats→Status→TopicItemList
//   System!TopicItemList   as SysItems
//   System!Formats         TEXT→UNICODETEXT
//   System!Status          Ready
//   Readings!TopicItemList Time→T0→T1→ … →T119 (the CSV header's order)
// A reading's item is the poll's text of that channel ("71.327", empty without
// a reading), the item Time the poll's time ("09:00:04").
std::string DdeItemText(const DdeItem& item, const PollRecord& poll);

}  // namespace tarnix
