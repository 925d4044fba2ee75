#include "publish/DdeItemText.h"

namespace tarnix {

namespace {

using Kind = DdeItem::Kind;

void AppendListed(std::string& list, std::string_view name) {
    if (!list.empty()) {
        list += '\t';
    }
    list += name;
}

std::string TopicsText() {
    std::string text;
    for (DdeTopic topic : AllDdeTopics) {
        AppendListed(text, NameOf(topic));
    }
    return text;
}

std::string SystemItemsText() {
    std::string text;
    for (Kind kind :
         {Kind::Topics, Kind::SysItems, Kind::Formats, Kind::Status, Kind::TopicItemList}) {
        AppendListed(text, NameOf(DdeItem{DdeTopic::System, kind}));
    }
    return text;
}

std::string ReadingsItemsText() {
    std::string text = NameOf(DdeItem{DdeTopic::ReadingItems, Kind::Time});
    for (int channel = 0; channel < ChannelCount; ++channel) {
        AppendListed(text, ChannelName(channel));
    }
    return text;
}

std::string AlarmsItemsText() {
    std::string text = NameOf(DdeItem{DdeTopic::Alarms, Kind::ActiveAlarms});
    AppendListed(text, NameOf(DdeItem{DdeTopic::Alarms, Kind::Unacknowledged}));
    for (Kind kind : {Kind::ChannelName, Kind::AlarmState}) {
        for (int channel = 0; channel < ChannelCount; ++channel) {
            AppendListed(text, NameOf(DdeItem{DdeTopic::Alarms, kind, channel}));
        }
    }
    return text;
}

}  // namespace

std::string DdeItemText(const DdeItem& item, const PollRecord& poll, const DdeAlarms& alarms) {
    switch (item.kind) {
        case Kind::Reading:
            return poll.values[static_cast<std::size_t>(item.channel)];
        case Kind::Time:
            return poll.timeText;
        case Kind::ActiveAlarms:
            return alarms.active;
        case Kind::Unacknowledged:
            return alarms.unacknowledged;
        case Kind::ChannelName:
            return alarms.names[static_cast<std::size_t>(item.channel)];
        case Kind::AlarmState:
            return alarms.states[static_cast<std::size_t>(item.channel)];
        case Kind::TopicItemList:
            if (item.topic == DdeTopic::ReadingItems) {
                return ReadingsItemsText();
            }
            return item.topic == DdeTopic::Alarms ? AlarmsItemsText() : SystemItemsText();
        case Kind::Topics:
            return TopicsText();
        case Kind::SysItems:
            return SystemItemsText();
        case Kind::Formats:
            // The standard names of CF_TEXT and CF_UNICODETEXT.
            return "TEXT\tUNICODETEXT";
        case Kind::Status:
            return "Ready";
        case Kind::Live:
            break;
    }
    return {};
}

}  // namespace tarnix
