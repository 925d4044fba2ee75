// The alarms of the channels the plant gave limits: a reading above its high
// limit or below its low limit is in alarm, and a channel with a limit and no
// reading (an open or broken thermocouple) is in a sensor alarm. An alarm ends
// only once the reading is back by the deadband inside its limit, so that a
// reading that hovers at the limit does not enter and leave at every poll.
#pragma once

#include <array>
#include <bitset>
#include <chrono>
#include <string>
#include <vector>

#include "channels/ChannelFile.h"
#include "measurement/MilliDegrees.h"
#include "measurement/ReadingText.h"

namespace tarnix {

enum class AlarmKind { None, High, Low, Sensor };

// "high", "low", "sensor" (empty for None), as the record file writes it.
const char* AlarmKindText(AlarmKind kind);

struct AlarmChange {
    int channel = 0;
    std::string name;
    // What the channel is in now, and what it was in before.
    AlarmKind now = AlarmKind::None;
    AlarmKind before = AlarmKind::None;
    MilliDegrees reading = NoMilliDegrees;
    // The limit broken (for High and Low).
    MilliDegrees limit = NoMilliDegrees;
    // How long the alarm that ended lasted (when before is not None).
    std::chrono::milliseconds lasted{0};
};

// The event-log line of a change, its temperatures in the unit people read:
// "Alarm: #17 Quench inlet is above its high limit of 180.000°F at
// 185.250°F.", "Alarm over: #17 Quench inlet is within its limits again after
// 2 min 5 s, at 178.000°F.".
std::string AlarmLine(const AlarmChange& change, TemperatureUnit unit);

class ChannelAlarms {
public:
    // How far inside its limit a reading must come back for an alarm to end.
    static constexpr MilliDegrees Deadband = 2000;  // 2 °F

    // One poll's readings against the settings, at now on the steady clock:
    // the channels whose alarm began, ended or changed kind.
    std::vector<AlarmChange> Check(const MilliReadings& readings, const ChannelSettings& settings,
                                   std::chrono::milliseconds now);

    AlarmKind StateOf(int channel) const { return states_[static_cast<std::size_t>(channel)]; }
    const std::array<AlarmKind, ChannelCount>& States() const { return states_; }
    // The channels in alarm, in order.
    std::vector<int> InAlarm() const;
    std::bitset<ChannelCount> AlarmSet() const;

private:
    std::array<AlarmKind, ChannelCount> states_{};
    std::array<std::chrono::milliseconds, ChannelCount> since_{};
    // The name each channel had at its last change.
    std::array<std::string, ChannelCount> names_{};
};

// "Alarms: none", "Alarms: 2 (#17, #40)", and after six channels "…".
std::string AlarmSummary(const std::vector<int>& channels);

}  // namespace tarnix
