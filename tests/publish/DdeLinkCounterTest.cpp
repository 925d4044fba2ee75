#include "publish/DdeLinkCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnix {
namespace {

TEST(DdeLinkCounter, LabelShowsOpenConversationsOrNothing) {
    DdeLinkCounter counter;
    std::vector<std::string> labels;
    counter.Subscribe([&](const DdeLinkCounter& c) { labels.push_back(c.DdeLabelText()); });
    counter.PTDataOpen();
    counter.PTDataOpen();
    counter.PTDataClose();
    EXPECT_EQ(counter.DdeLinkCount(), 1);
    counter.PTDataClose();
    EXPECT_EQ(labels,
              (std::vector<std::string>{"", "DDE Links: 1", "DDE Links: 2", "DDE Links: 1", ""}));
}

TEST(DdeLinkCounter, CountsPastTenInDecimal) {
    DdeLinkCounter counter;
    for (int k = 0; k < 12; ++k) {
        counter.PTDataOpen();
    }
    EXPECT_EQ(counter.DdeLabelText(), "DDE Links: 12");
}

TEST(DdeLinkCounter, ALateObserverSeesTheCountAtOnce) {
    DdeLinkCounter counter;
    counter.PTDataOpen();
    std::string label;
    counter.Subscribe([&](const DdeLinkCounter& c) { label = c.DdeLabelText(); });
    EXPECT_EQ(label, "DDE Links: 1");
}

}  // namespace
}  // namespace tarnix
