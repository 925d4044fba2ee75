#include "publish/DdeLinkTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

using Kind = DdeItem::Kind;

const DdeItem Live{DdeTopic::PTData, Kind::Live};
const DdeItem T17{DdeTopic::ReadingItems, Kind::Reading, 17};
const DdeItem Time{DdeTopic::ReadingItems, Kind::Time};

bool Everything(const DdeItem&) {
    return true;
}

// "conversation:item:format" of each link due, in order.
std::vector<std::string> DueNow(DdeLinkTable& table,
                                const std::function<bool(const DdeItem&)>& changed = Everything) {
    std::vector<std::string> due;
    for (const DdeLink& link : table.Due(changed)) {
        due.push_back(std::to_string(link.conversation) + ":" + NameOf(link.item) + ":" +
                      std::to_string(link.format) + (link.warm ? " warm" : ""));
    }
    return due;
}

using Names = std::vector<std::string>;

TEST(DdeLinkTable, EveryLinkOnAChangedItemIsDueInTheOrderStarted) {
    DdeLinkTable table;
    table.Start(2, T17, 13, false, false);
    table.Start(1, Live, 1, true, false);
    table.Start(1, Time, 1, false, false);
    EXPECT_EQ(DueNow(table), (Names{"2:T17:13", "1:Live:1 warm", "1:Time:1"}));
    EXPECT_EQ(DueNow(table, [](const DdeItem& item) { return item.topic == DdeTopic::PTData; }),
              (Names{"1:Live:1 warm"}));
}

TEST(DdeLinkTable, OneLinkPerConversationItemAndFormat) {
    DdeLinkTable table;
    table.Start(1, T17, 1, false, false);
    // Asked again, the link takes the new flags.
    table.Start(1, T17, 1, true, false);
    table.Start(1, T17, 13, false, false);
    table.Start(2, T17, 1, false, false);
    EXPECT_EQ(table.Size(), 3u);
    EXPECT_EQ(DueNow(table), (Names{"1:T17:1 warm", "1:T17:13", "2:T17:1"}));
}

TEST(DdeLinkTable, StoppingEndsTheNamedLinksOnly) {
    const struct {
        const char* what;
        std::optional<DdeItem> item;
        unsigned format;
        bool stopped;
        Names left;
    } cases[] = {
        {"one item in one format", T17, 13, true, {"1:T17:1", "1:Time:1", "2:T17:13"}},
        {"one item in every format", T17, 0, true, {"1:Time:1", "2:T17:13"}},
        {"every item", std::nullopt, 0, true, {"2:T17:13"}},
        {"every item in one format", std::nullopt, 1, true, {"1:T17:13", "2:T17:13"}},
        {"an item without a link", Live, 0, false, {"1:T17:1", "1:T17:13", "1:Time:1", "2:T17:13"}},
    };
    for (const auto& c : cases) {
        DdeLinkTable table;
        table.Start(1, T17, 1, false, false);
        table.Start(1, T17, 13, false, false);
        table.Start(1, Time, 1, false, false);
        table.Start(2, T17, 13, false, false);
        EXPECT_EQ(table.Stop(1, c.item, c.format), c.stopped) << c.what;
        EXPECT_EQ(DueNow(table), c.left) << c.what;
    }
}

TEST(DdeLinkTable, AnEndedConversationKeepsNoLinks) {
    DdeLinkTable table;
    table.Start(1, T17, 1, false, true);
    table.Start(1, Live, 1, false, false);
    table.Start(2, Live, 1, false, false);
    table.Forget(1);
    EXPECT_EQ(DueNow(table), (Names{"2:Live:1"}));
    EXPECT_FALSE(table.Acknowledged(1, "T17").has_value());
}

// A link whose client acknowledges each update is sent the next only after the
// acknowledgement, then the newest value at once.
TEST(DdeLinkTable, AnAcknowledgingLinkWaitsForEachAcknowledgement) {
    DdeLinkTable table;
    table.Start(1, T17, 1, false, true);
    table.Start(2, T17, 1, false, false);
    EXPECT_EQ(DueNow(table), (Names{"1:T17:1", "2:T17:1"}));
    // Two more polls before the acknowledgement: only the other link is sent.
    EXPECT_EQ(DueNow(table), (Names{"2:T17:1"}));
    EXPECT_EQ(DueNow(table), (Names{"2:T17:1"}));
    const auto late = table.Acknowledged(1, "t17");
    ASSERT_TRUE(late.has_value());
    EXPECT_TRUE(late->resend);
    EXPECT_EQ(NameOf(late->link.item), "T17");
    // The resent value awaits its own acknowledgement; once it has come in
    // time, the next poll's update is sent again.
    EXPECT_EQ(DueNow(table), (Names{"2:T17:1"}));
    const auto inTime = table.Acknowledged(1, "T17");
    ASSERT_TRUE(inTime.has_value());
    EXPECT_TRUE(inTime->resend);
    const auto last = table.Acknowledged(1, "T17");
    ASSERT_TRUE(last.has_value());
    EXPECT_FALSE(last->resend);
    EXPECT_EQ(DueNow(table), (Names{"1:T17:1", "2:T17:1"}));
}

TEST(DdeLinkTable, AClientThatNeverAcknowledgesIsSentOneUpdate) {
    DdeLinkTable table;
    table.Start(1, Live, 1, false, true);
    int sent = 0;
    for (int poll = 0; poll < 1000; ++poll) {
        sent += static_cast<int>(table.Due(Everything).size());
    }
    EXPECT_EQ(sent, 1);
    // An acknowledgement nobody awaits answers nothing.
    EXPECT_FALSE(table.Acknowledged(2, "Live").has_value());
    EXPECT_FALSE(table.Acknowledged(1, "T17").has_value());
}

TEST(DdeLinkTable, AWarmLinkIsNeverHeldBack) {
    DdeLinkTable table;
    // A warm notice carries no data to acknowledge.
    table.Start(1, Time, 1, true, true);
    EXPECT_EQ(DueNow(table), (Names{"1:Time:1 warm"}));
    EXPECT_EQ(DueNow(table), (Names{"1:Time:1 warm"}));
}

TEST(DdeLinkTable, KeepsTheUnacknowledgedUpdateUntilItsAnswer) {
    DdeLinkTable table;
    table.Start(1, T17, 13, false, true);
    ASSERT_EQ(table.Due(Everything).size(), 1u);
    table.KeepUnacknowledged(1, T17, 13, 0x1234);
    const auto answer = table.Acknowledged(1, "T17");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->link.unacknowledgedData, 0x1234u);
    EXPECT_FALSE(answer->resend);
}

}  // namespace
}  // namespace tarnix
