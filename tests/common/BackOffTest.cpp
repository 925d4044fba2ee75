#include "common/BackOff.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnix {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds Steps[] = {milliseconds{2}, milliseconds{4}, milliseconds{60}};

TEST(BackOff, TakesItsStepsInTurnAndRepeatsTheLast) {
    BackOff backOff(Steps);
    std::vector<long long> waits;
    for (int k = 0; k < 5; ++k) {
        waits.push_back(backOff.Wait().count());
        backOff.Failed();
    }
    EXPECT_EQ(waits, (std::vector<long long>{2, 4, 60, 60, 60}));
    EXPECT_EQ(backOff.Failures(), 5u);

    backOff.Reset();
    EXPECT_EQ(backOff.Wait(), milliseconds{2});
    backOff.SkipToLast();
    EXPECT_EQ(backOff.Wait(), milliseconds{60});
    backOff.Failed();
    EXPECT_EQ(backOff.Wait(), milliseconds{60});
}

}  // namespace
}  // namespace tarnix
