/*
 * Turns the names DDE clients send into topics and items, and turns these back into names, using
 * small tables of fixed names plus a parser for a letter followed by a channel number. A topic is
 * looked up first, because the same item name is resolved within its topic: "T7" is found only
 * under ReadingItems. The resulting item then decides which formats it is served in and whether it
 * may be linked. Nothing here keeps state, and an unknown name gives an empty optional.
 */
#include "publish/DdeTopics.h"

#include <charconv>

#include "measurement/Readings.h"
#include "publish/DdeNames.h"

namespace tarnix {

namespace {

using Kind = DdeItem::Kind;

// Folds only A to Z, whatever the locale; bytes above 127 pass unchanged and must match exactly.
char LowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct NamedKind {
    std::string_view name;
    Kind kind;
};

constexpr NamedKind SystemItems[] = {
    {"Topics", Kind::Topics}, {"SysItems", Kind::SysItems},           {"Formats", Kind::Formats},
    {"Status", Kind::Status}, {"TopicItemList", Kind::TopicItemList},
};

constexpr NamedKind ReadingsListItems[] = {
    {"Time", Kind::Time},
    {"TopicItemList", Kind::TopicItemList},
};

constexpr NamedKind AlarmsListItems[] = {
    {"Active", Kind::ActiveAlarms},
    {"Unacknowledged", Kind::Unacknowledged},
    {"TopicItemList", Kind::TopicItemList},
};

// With prefix 'T', "T17" gives 17; leading zeros, signs and numbers past the
// last channel give nothing.
std::optional<int> ChannelOfName(std::string_view name, char prefix) {
    // The size test comes first, so name[0] and name[1] exist when they are read. A zero is
    // refused only when more characters follow: "T0" passes, "T07" does not.
    if (name.size() < 2 || LowerCase(name[0]) != LowerCase(prefix) ||
        (name[1] == '0' && name.size() > 2)) {
        return std::nullopt;
    }
    int channel = 0;
    const char* first = name.data() + 1;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, channel);
    // Parsing must consume the whole name, so "T7x" fails with end short of last, and a number too
    // large for int fails with an error. from_chars accepts a minus sign, so the test for a
    // leading digit is what keeps "T-5" from yielding a negative channel.
    if (error != std::errc() || end != last || *first < '0' || *first > '9' ||
        channel >= ChannelCount) {
        return std::nullopt;
    }
    return channel;
}

}  // namespace

bool SameDdeName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerCase(a[i]) != LowerCase(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view NameOf(DdeTopic topic) {
    switch (topic) {
        case DdeTopic::PTData:
            return DdeTopicName;
        case DdeTopic::ReadingItems:
            return DdeReadingsTopicName;
        case DdeTopic::Alarms:
            return DdeAlarmsTopicName;
        case DdeTopic::System:
            break;
    }
    return DdeSystemTopicName;
}

std::optional<DdeTopic> FindDdeTopic(std::string_view name) {
    for (DdeTopic topic : AllDdeTopics) {
        if (SameDdeName(name, NameOf(topic))) {
            return topic;
        }
    }
    return std::nullopt;
}

bool CountsAsLink(DdeTopic topic) {
    return topic != DdeTopic::System;
}

std::optional<DdeItem> FindDdeItem(DdeTopic topic, std::string_view name) {
    switch (topic) {
        case DdeTopic::PTData:
            // Compared byte for byte, unlike the other items, so "live" finds nothing.
            if (name == DdeItemName) {
                return DdeItem{topic, Kind::Live};
            }
            return std::nullopt;
        case DdeTopic::ReadingItems:
            if (const std::optional<int> channel = ChannelOfName(name, 'T')) {
                return DdeItem{topic, Kind::Reading, *channel};
            }
            for (const NamedKind& item : ReadingsListItems) {
                if (SameDdeName(name, item.name)) {
                    return DdeItem{topic, item.kind};
                }
            }
            return std::nullopt;
        case DdeTopic::Alarms:
            if (const std::optional<int> channel = ChannelOfName(name, 'N')) {
                return DdeItem{topic, Kind::ChannelName, *channel};
            }
            // "Active" also begins with the prefix 'A', but its second character is no digit, so
            // it gives no channel here and goes on to the list below.
            if (const std::optional<int> channel = ChannelOfName(name, 'A')) {
                return DdeItem{topic, Kind::AlarmState, *channel};
            }
            for (const NamedKind& item : AlarmsListItems) {
                if (SameDdeName(name, item.name)) {
                    return DdeItem{topic, item.kind};
                }
            }
            return std::nullopt;
        case DdeTopic::System:
            for (const NamedKind& item : SystemItems) {
                if (SameDdeName(name, item.name)) {
                    return DdeItem{topic, item.kind};
                }
            }
            return std::nullopt;
    }
    return std::nullopt;
}

std::string NameOf(const DdeItem& item) {
    switch (item.kind) {
        case Kind::Live:
            return std::string(DdeItemName);
        case Kind::Reading:
            return ChannelName(item.channel);
        case Kind::ChannelName:
            return "N" + std::to_string(item.channel);
        case Kind::AlarmState:
            return "A" + std::to_string(item.channel);
        case Kind::ActiveAlarms:
            return "Active";
        case Kind::Unacknowledged:
            return "Unacknowledged";
        default:
            break;
    }
    // SystemItems also holds TopicItemList, so this search names that item for the other topics
    // too. Time is the one kind left over; a new kind missing from both the switch and this table
    // would be named "Time" as well.
    for (const NamedKind& named : SystemItems) {
        if (named.kind == item.kind) {
            return std::string(named.name);
        }
    }
    return "Time";
}

bool IsServedIn(const DdeItem& item, unsigned format) {
    if (item.kind == Kind::Live) {
        return format == DdeFormatText;
    }
    return format == DdeFormatText || format == DdeFormatUnicodeText;
}

// Kinds not listed here can only be requested. A listed kind still needs a format it is served in,
// so Live in CF_UNICODETEXT gets no link.
bool MayLink(const DdeItem& item, unsigned format) {
    const bool changes = item.kind == Kind::Live || item.kind == Kind::Reading ||
                         item.kind == Kind::Time || item.kind == Kind::ActiveAlarms ||
                         item.kind == Kind::Unacknowledged || item.kind == Kind::ChannelName ||
                         item.kind == Kind::AlarmState;
    return changes && IsServedIn(item, format);
}

}  // namespace tarnix
