#include "feed/HistoryPoints.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnix {
namespace {

// Polls read back across summer time's start: the offset of each hour comes
// from the rules for that hour, and an hour the rules cannot say keeps the
// offset of the hour before.
TEST(FeedPointsOf, PutsEveryPollAtItsHoursUtcOffset) {
    const LocalSeconds first = ToLocalSeconds(LocalTime{2024, 3, 10, 1, 59, 59});
    History history;
    MilliReadings readings{};
    for (const LocalSeconds at : {first, first + 1, first + 3601, first + 7201}) {
        readings[17] = static_cast<MilliDegrees>(at % 1000);
        history.Add(at, readings);
    }
    std::vector<LocalSeconds> asked;
    const std::vector<FeedPoint> points =
        FeedPointsOf(history, [&](LocalSeconds hour) -> std::optional<std::int64_t> {
            asked.push_back(hour);
            if (hour >= first + 7201 - 1) {
                return std::nullopt;
            }
            return hour + (hour < first + 1 ? 5 : 4) * 3600;
        });
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(asked,
              (std::vector<LocalSeconds>{first - 3599, first + 1, first + 3601, first + 7201}));
    EXPECT_EQ(points[0].utcSeconds, first + 5 * 3600);
    EXPECT_EQ(points[1].utcSeconds, first + 1 + 4 * 3600);
    EXPECT_EQ(points[2].utcSeconds, first + 3601 + 4 * 3600);
    EXPECT_EQ(points[3].utcSeconds, first + 7201 + 4 * 3600);
    EXPECT_EQ(points[3].thousandths[17], (first + 7201) % 1000);
    EXPECT_EQ(points[0].thousandths[16], 0);
}

}  // namespace
}  // namespace tarnix
