// The texts of one poll, built in one pass over the channels: each reading is
// rounded to thousandths once and written once, and the CSV data line, the DDE
// table and the DDE readings all carry that same text.
#pragma once

#include "common/LocalTime.h"
#include "measurement/PollRecord.h"
#include "measurement/Readings.h"

namespace tarnix {

// The record of a poll taken at time with these readings, its texts written
// with decimalSeparator (the user's decimal symbol).
PollRecord MakePollRecord(const LocalTime& time, const Readings& readings, char decimalSeparator);

}  // namespace tarnix
