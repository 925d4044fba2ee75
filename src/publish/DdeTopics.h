// What the DDE server offers: its topics, the items of each, the formats an
// item is served in and whether a client may link to it. Names come from other
// programs as text, so every lookup takes a name and gives nothing for one the
// server does not know.
//
//   PTData    Live (exactly so; CF_TEXT)                  request, hot, warm
//   Readings  T0 … T119, Time (CF_TEXT, CF_UNICODETEXT)   request, hot, warm
//             TopicItemList                               request
//   Alarms    Active, N0 … N119, A0 … A119                request, hot, warm
//             (CF_TEXT, CF_UNICODETEXT)
//             TopicItemList                               request
//   System    Topics, SysItems, Formats, Status,          request
//             TopicItemList
//
// Pokes and executes are refused everywhere: nothing but the poll changes what
// is published.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarnix {

// Clipboard formats by their system numbers.
constexpr unsigned DdeFormatText = 1;          // CF_TEXT: 8-bit text, the system's code page
constexpr unsigned DdeFormatUnicodeText = 13;  // CF_UNICODETEXT: UTF-16

// PTData, Readings (ReadingItems here, beside the Readings of the measurement),
// Alarms and System.
enum class DdeTopic { PTData, ReadingItems, Alarms, System };

// The topics in the order System!Topics lists them.
constexpr std::array<DdeTopic, 4> AllDdeTopics = {DdeTopic::PTData, DdeTopic::ReadingItems,
                                                  DdeTopic::Alarms, DdeTopic::System};

struct DdeItem {
    enum class Kind {
        Live,
        Reading,
        Time,
        ActiveAlarms,
        Unacknowledged,
        ChannelName,
        AlarmState,
        TopicItemList,
        Topics,
        SysItems,
        Formats,
        Status
    };

    DdeTopic topic;
    Kind kind;
    int channel = 0;  // of a Reading, a ChannelName, an AlarmState

    bool operator==(const DdeItem&) const = default;
};

std::string_view NameOf(DdeTopic topic);

// Whether two names are the same to DDE: ASCII letters without regard to case.
bool SameDdeName(std::string_view a, std::string_view b);

// The topic a client names, without regard to case.
std::optional<DdeTopic> FindDdeTopic(std::string_view name);

// Conversations on PTData, Readings and Alarms hold what the polls publish and
// count as links; System conversations only ask what is offered.
bool CountsAsLink(DdeTopic topic);

// The item of topic a client names: "Live" exactly, every other name without
// regard to case. A reading is "T" and its channel number as the CSV header
// writes it, so "T7" is one and "T07" is not; a channel's name is "N7", its
// alarm "A7".
std::optional<DdeItem> FindDdeItem(DdeTopic topic, std::string_view name);

// The name the server gives an item: "Live", "T17", "Time", "Topics", ...
std::string NameOf(const DdeItem& item);

// Whether item is served in format at all.
bool IsServedIn(const DdeItem& item, unsigned format);

// Whether a client may hold a hot or warm link on item in format.
bool MayLink(const DdeItem& item, unsigned format);

}  // namespace tarnix
