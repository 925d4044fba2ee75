#include "parsing/PollInterval.h"

#include <gtest/gtest.h>

#include "common/Exception.h"

namespace tarnix {
namespace {

TEST(PollInterval, HoldsTheSecondsBetweenOneAndTheLargestThatFits) {
    const struct {
        const char* text;
        std::uint32_t seconds;
        const char* caption;
        std::uint32_t milliseconds;
    } cases[] = {
        {"10", 10, "Every 10sec", 10000},
        {"1", 1, "Every 1sec", 1000},
        {"0", 1, "Every 1sec", 1000},
        {"-5", 1, "Every 1sec", 1000},
        {"-2147483648", 1, "Every 1sec", 1000},
        {"$1E", 30, "Every 30sec", 30000},
        {"4294967", 4294967, "Every 4294967sec", 4294967000u},
        {"4294968", 4294967, "Every 4294967sec", 4294967000u},
        {"2147483647", 4294967, "Every 4294967sec", 4294967000u},
        {"$FFFFFFFF", 1, "Every 1sec", 1000},  // minus one
    };
    for (const auto& c : cases) {
        const std::uint32_t seconds = IntervalSecondsFromText(c.text);
        EXPECT_EQ(seconds, c.seconds) << c.text;
        EXPECT_EQ(IntervalCaption(seconds), c.caption) << c.text;
        EXPECT_EQ(IntervalMilliseconds(seconds), c.milliseconds) << c.text;
    }
}

TEST(PollInterval, ATextThatIsNoNumberRaises) {
    EXPECT_THROW(IntervalSecondsFromText("15 "), ConvertError);
    EXPECT_THROW(IntervalSecondsFromText(""), ConvertError);
}

}  // namespace
}  // namespace tarnix
