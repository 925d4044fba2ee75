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
        EXPECT_EQ(DdeItemText(c.item, texts), c.text) << NameOf(c.item);
    }
    // Before any poll there is nothing to show.
    EXPECT_EQ(DdeItemText({DdeTopic::ReadingItems, Kind::Time}, PollRecord()), "");
}

TEST(DdeItemText, TheListsAreSeparatedByTabs) {
    const PollRecord texts = SomeTexts();
    const struct {
        DdeItem item;
        const char* text;
    } cases[] = {
        {{DdeTopic::System, Kind::Topics}, "PTData\tReadings\tSystem"},
        {{DdeTopic::System, Kind::SysItems}, "Topics\tSysItems\tFormats\tStatus\tTopicItemList"},
        {{DdeTopic::System, Kind::TopicItemList},
         "Topics\tSysItems\tFormats\tStatus\tTopicItemList"},
        {{DdeTopic::System, Kind::Formats}, "TEXT\tUNICODETEXT"},
        {{DdeTopic::System, Kind::Status}, "Ready"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DdeItemText(c.item, texts), c.text) << NameOf(c.item);
    }
}

TEST(DdeItemText, TheReadingsListTheirItemsInTheCsvHeadersOrder) {
    const std::string list =
        DdeItemText({DdeTopic::ReadingItems, Kind::TopicItemList}, PollRecord());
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
