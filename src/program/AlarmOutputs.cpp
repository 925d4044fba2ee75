#include "program/AlarmOutputs.h"

namespace tarnix {

DdeAlarms PublishedAlarms(const ChannelAlarms& alarms, const ChannelNames& names,
                          const PollRecord& poll, std::size_t unacknowledged) {
    DdeAlarms published;
    published.names = names;
    published.unacknowledged = std::to_string(unacknowledged);
    for (int channel : alarms.InAlarm()) {
        const auto k = static_cast<std::size_t>(channel);
        published.states[k] = AlarmKindText(alarms.StateOf(channel));
        if (!published.active.empty()) {
            published.active += "\r\n";
        }
        published.active += std::to_string(channel) + '\t' + names[k] + '\t' + published.states[k] +
                            '\t' + poll.values[k];
    }
    return published;
}

}  // namespace tarnix
