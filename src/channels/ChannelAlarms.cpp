#include "channels/ChannelAlarms.h"

#include "common/DurationText.h"
#include "measurement/ReadingText.h"

namespace tarnix {

namespace {

std::string ChannelText(const AlarmChange& change) {
    return "#" + std::to_string(change.channel) + (change.name.empty() ? "" : " " + change.name);
}

// What the channel is in, given what it was in: an alarm lasts until the
// reading is back by the deadband.
AlarmKind KindOf(MilliDegrees reading, const ChannelSetting& setting, AlarmKind before,
                 MilliDegrees& limit) {
    if (!setting.low && !setting.high) {
        return AlarmKind::None;
    }
    if (reading == NoMilliDegrees) {
        return AlarmKind::Sensor;
    }
    if (setting.high) {
        const MilliDegrees end =
            before == AlarmKind::High ? *setting.high - ChannelAlarms::Deadband : *setting.high;
        if (reading > end) {
            limit = *setting.high;
            return AlarmKind::High;
        }
    }
    if (setting.low) {
        const MilliDegrees end =
            before == AlarmKind::Low ? *setting.low + ChannelAlarms::Deadband : *setting.low;
        if (reading < end) {
            limit = *setting.low;
            return AlarmKind::Low;
        }
    }
    return AlarmKind::None;
}

}  // namespace

const char* AlarmKindText(AlarmKind kind) {
    switch (kind) {
        case AlarmKind::High:
            return "high";
        case AlarmKind::Low:
            return "low";
        case AlarmKind::Sensor:
            return "sensor";
        case AlarmKind::None:
            break;
    }
    return "";
}

std::string AlarmLine(const AlarmChange& change, TemperatureUnit unit) {
    const std::string channel = ChannelText(change);
    const auto Degrees = [unit](MilliDegrees reading) { return DegreesText(reading, '.', unit); };
    switch (change.now) {
        case AlarmKind::High:
            return "Alarm: " + channel + " is above its high limit of " + Degrees(change.limit) +
                   " at " + Degrees(change.reading) + ".";
        case AlarmKind::Low:
            return "Alarm: " + channel + " is below its low limit of " + Degrees(change.limit) +
                   " at " + Degrees(change.reading) + ".";
        case AlarmKind::Sensor:
            return "Alarm: " + channel +
                   " has no reading (an open or broken thermocouple, or no board).";
        case AlarmKind::None:
            break;
    }
    return "Alarm over: " + channel + " is within its limits again after " +
           DurationText(change.lasted) +
           (change.reading == NoMilliDegrees ? "." : ", at " + Degrees(change.reading) + ".");
}

std::vector<AlarmChange> ChannelAlarms::Check(const MilliReadings& readings,
                                              const ChannelSettings& settings,
                                              std::chrono::milliseconds now) {
    std::vector<AlarmChange> changes;
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const auto k = static_cast<std::size_t>(channel);
        const AlarmKind before = states_[k];
        MilliDegrees limit = NoMilliDegrees;
        const AlarmKind kind =
            settings[k] ? KindOf(readings[k], *settings[k], before, limit) : AlarmKind::None;
        if (kind == before) {
            continue;
        }
        // A channel taken out of the file ends its alarm under the name it
        // had.
        if (settings[k]) {
            names_[k] = settings[k]->name;
        }
        AlarmChange change{
            channel,
            names_[k],
            kind,
            before,
            readings[k],
            limit,
            before == AlarmKind::None ? std::chrono::milliseconds(0) : now - since_[k]};
        states_[k] = kind;
        since_[k] = now;
        changes.push_back(std::move(change));
    }
    return changes;
}

std::vector<int> ChannelAlarms::InAlarm() const {
    std::vector<int> channels;
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (states_[static_cast<std::size_t>(channel)] != AlarmKind::None) {
            channels.push_back(channel);
        }
    }
    return channels;
}

std::bitset<ChannelCount> ChannelAlarms::AlarmSet() const {
    std::bitset<ChannelCount> channels;
    for (int channel : InAlarm()) {
        channels.set(static_cast<std::size_t>(channel));
    }
    return channels;
}

std::string AlarmSummary(const std::vector<int>& channels) {
    if (channels.empty()) {
        return "Alarms: none";
    }
    std::string text = "Alarms: " + std::to_string(channels.size()) + " (";
    for (std::size_t k = 0; k < channels.size() && k < 6; ++k) {
        text += (k == 0 ? "#" : ", #") + std::to_string(channels[k]);
    }
    return text + (channels.size() > 6 ? ", ...)" : ")");
}

}  // namespace tarnix
