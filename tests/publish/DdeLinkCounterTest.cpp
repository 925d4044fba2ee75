#include "publish/DdeLinkCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnix {
namespace {

TEST(DdeLinkCounter, LabelShowsOpenConversationsOrNothing) {
    DdeLinkCounter counter;
    std::vector<std::string> labels;
    const Subscription subscription =
        counter.Subscribe([&](const DdeLinkCounter& c) { labels.push_back(c.LabelText()); });
    counter.Opened();
    counter.Opened();
    counter.Closed();
    EXPECT_EQ(counter.Count(), 1);
    counter.Closed();
    EXPECT_EQ(labels,
              (std::vector<std::string>{"", "DDE Links: 1", "DDE Links: 2", "DDE Links: 1", ""}));
}

TEST(DdeLinkCounter, CountsPastTenInDecimal) {
    DdeLinkCounter counter;
    for (int k = 0; k < 12; ++k) {
        counter.Opened();
    }
    EXPECT_EQ(counter.LabelText(), "DDE Links: 12");
}

TEST(DdeLinkCounter, ALateObserverSeesTheCountAtOnce) {
    DdeLinkCounter counter;
    counter.Opened();
    std::string label;
    const Subscription subscription =
        counter.Subscribe([&](const DdeLinkCounter& c) { label = c.LabelText(); });
    EXPECT_EQ(label, "DDE Links: 1");
}

}  // namespace
}  // namespace tarnix
