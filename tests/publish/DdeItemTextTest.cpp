#include "publish/DdeItemText.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

using Kind = DdeItem::Kind;

PollRecord SomeTexts() {
    PollRecord texts;
    texts.timeText = "09:00:04";
    texts.values[0] = "71.327";
    texts.values[17] = "-12.500";
    texts.values[119] = "2499,999";
    return texts;
}

TEST(DdeItemText, AReadingIsItsValueTextAndTheTimeThePolls) {
    const PollRecord texts = SomeTexts();
    const struct {
        DdeItem item;
        const char* text;
    } cases[] = {
        {{DdeTopic::ReadingItems, Kind::Reading, 0}, "71.327"},
        {{DdeTopic::ReadingItems, Kind::Reading, 1}, ""},
        {{DdeTopic::ReadingItems, Kind::Reading, 17}, "-12.500"},
        {{DdeTopic::ReadingItems, Kind::Reading, 119}, "2499,999"},
        {{DdeTopic::ReadingItems, Kind::Time}, "09:00:04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DdeItemText(c.item, texts, DdeAlarms()), c.text) << NameOf(c.item);
    }
    // Before any poll there is nothing to show.
    EXPECT_EQ(DdeItemText({DdeTopic::ReadingItems, Kind::Time}, PollRecord(), DdeAlarms()), "");
}

TEST(DdeItemText, TheListsAreSeparatedByTabs) {
    const PollRecord texts = SomeTexts();
    const struct {
        DdeItem item;
        const char* text;
    } cases[] = {
        {{DdeTopic::System, Kind::Topics}, "PTData\tReadings\tAlarms\tSystem"},
        {{DdeTopic::System, Kind::SysItems}, "Topics\tSysItems\tFormats\tStatus\tTopicItemList"},
        {{DdeTopic::System, Kind::TopicItemList},
         "Topics\tSysItems\tFormats\tStatus\tTopicItemList"},
        {{DdeTopic::System, Kind::Formats}, "TEXT\tUNICODETEXT"},
        {{DdeTopic::System, Kind::Status}, "Ready"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DdeItemText(c.item, texts, DdeAlarms()), c.text) << NameOf(c.item);
    }
}

TEST(DdeItemText, TheAlarmsAreTheirTextsAndListEveryItem) {
    DdeAlarms alarms;
    alarms.active = "17\tQuench inlet\thigh\t185.250\r\n40\t\tsensor\t";
    alarms.names[17] = "Quench inlet";
    alarms.states[17] = "high";
    const PollRecord texts = SomeTexts();
    EXPECT_EQ(DdeItemText({DdeTopic::Alarms, Kind::ActiveAlarms}, texts, alarms), alarms.active);
    EXPECT_EQ(DdeItemText({DdeTopic::Alarms, Kind::ChannelName, 17}, texts, alarms),
              "Quench inlet");
    EXPECT_EQ(DdeItemText({DdeTopic::Alarms, Kind::AlarmState, 17}, texts, alarms), "high");
    EXPECT_EQ(DdeItemText({DdeTopic::Alarms, Kind::AlarmState, 18}, texts, alarms), "");
    alarms.unacknowledged = "3";
    EXPECT_EQ(DdeItemText({DdeTopic::Alarms, Kind::Unacknowledged}, texts, alarms), "3");
    const std::string list = DdeItemText({DdeTopic::Alarms, Kind::TopicItemList}, texts, alarms);
    EXPECT_EQ(list.substr(0, 28), "Active\tUnacknowledged\tN0\tN1\t");
    EXPECT_EQ(list.substr(list.size() - 10), "\tA118\tA119");
    std::size_t at = 0;
    int items = 0;
    while (at <= list.size()) {
        const std::size_t end = std::min(list.find('\t', at), list.size());
        EXPECT_TRUE(FindDdeItem(DdeTopic::Alarms, list.substr(at, end - at)).has_value())
            << list.substr(at, end - at);
        ++items;
        at = end + 1;
    }
    EXPECT_EQ(items, 2 + 2 * ChannelCount);
}

TEST(DdeItemText, TheReadingsListTheirItemsInTheCsvHeadersOrder) {
    const std::string list =
        DdeItemText({DdeTopic::ReadingItems, Kind::TopicItemList}, PollRecord(), DdeAlarms());
    EXPECT_EQ(list.substr(0, 17), "Time\tT0\tT1\tT2\tT3\t");
    EXPECT_EQ(list.substr(list.size() - 10), "\tT118\tT119");
    std::size_t tabs = 0;
    for (char c : list) {
        tabs += c == '\t';
    }
    EXPECT_EQ(tabs, 120u);
    // Every name in it is an item of the topic.
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t end = std::min(list.find('\t', at), list.size());
        EXPECT_TRUE(FindDdeItem(DdeTopic::ReadingItems, list.substr(at, end - at)).has_value())
            << list.substr(at, end - at);
        at = end + 1;
    }
}

}  // namespace
}  // namespace tarnix
