#include "feed/FeedQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarnix {
namespace {

FeedPoint At(std::int64_t second) {
    FeedPoint point;
    point.utcSeconds = second;
    point.thousandths[0] = static_cast<MilliDegrees>(second);
    return point;
}

std::vector<std::int64_t> Times(const std::vector<FeedPoint>& points) {
    std::vector<std::int64_t> times;
    for (const FeedPoint& point : points) {
        times.push_back(point.utcSeconds);
    }
    return times;
}

// A batch taken while polls go on: once accepted, only its own points go,
// and the next batch starts where it ended.
TEST(FeedQueue, SendsInOrderInBatchesAndKeepsWhatCameMeanwhile) {
    FeedQueue queue;
    for (int s = 1; s <= 5; ++s) {
        queue.Add(At(s));
    }
    const FeedQueue::Batch first = queue.Oldest(3);
    EXPECT_EQ(Times(first.points), (std::vector<std::int64_t>{1, 2, 3}));
    queue.Add(At(6));
    const FeedQueue::Batch again = queue.Oldest(3);
    EXPECT_EQ(Times(again.points), (std::vector<std::int64_t>{1, 2, 3})) << "not yet accepted";
    queue.Accepted(first);
    queue.Accepted(first);  // an answer counted twice changes nothing
    EXPECT_EQ(Times(queue.Oldest(10).points), (std::vector<std::int64_t>{4, 5, 6}));
    queue.Accepted(queue.Oldest(10));
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_FALSE(queue.TakeLetGo());
}

// Read back after a restart: the polls before the first waiting one go in
// front, in order, once each; those already waiting or older than a day not.
TEST(FeedQueue, EarlierPollsGoFirstOnceEach) {
    const std::int64_t day = FeedQueue::KeptSeconds;
    FeedQueue queue;
    queue.Add(At(day + 100));
    queue.Add(At(day + 101));
    queue.AddEarlier(
        {At(50), At(99), At(day + 10), At(day + 20), At(day + 20), At(day + 100), At(day + 101)});
    EXPECT_EQ(Times(queue.Oldest(10).points),
              (std::vector<std::int64_t>{day + 10, day + 20, day + 100, day + 101}));
    // Read back while a batch is on its way: accepting it leaves them.
    const FeedQueue::Batch sending = queue.Oldest(10);
    queue.Accepted(sending);
    queue.Add(At(day + 102));
    const FeedQueue::Batch onItsWay = queue.Oldest(10);
    queue.AddEarlier({At(day + 40), At(day + 45)});
    queue.Accepted(onItsWay);
    EXPECT_EQ(Times(queue.Oldest(10).points), (std::vector<std::int64_t>{day + 40, day + 45}));

    // With nothing waiting, all that is newer than what was added.
    FeedQueue empty;
    empty.AddEarlier({At(1), At(2)});
    EXPECT_EQ(Times(empty.Oldest(10).points), (std::vector<std::int64_t>{1, 2}));
}

// An outage longer than a day: the oldest polls go unsent, said as one span,
// and a batch taken before they went does not take newer ones with it.
TEST(FeedQueue, PollsOlderThanADayAreLetGoAsOneSpan) {
    const std::int64_t day = FeedQueue::KeptSeconds;
    FeedQueue queue;
    for (std::int64_t s = 0; s < 10; ++s) {
        queue.Add(At(s * 10));
    }
    const FeedQueue::Batch taken = queue.Oldest(5);
    queue.Add(At(day + 25));  // lets 0, 10 and 20 go
    const std::optional<FeedSpan> letGo = queue.TakeLetGo();
    ASSERT_TRUE(letGo);
    EXPECT_EQ(letGo->firstUtcSeconds, 0);
    EXPECT_EQ(letGo->lastUtcSeconds, 20);
    EXPECT_EQ(letGo->polls, 3);
    EXPECT_FALSE(queue.TakeLetGo());
    queue.Accepted(taken);
    EXPECT_EQ(Times(queue.Oldest(10).points),
              (std::vector<std::int64_t>{50, 60, 70, 80, 90, day + 25}));
}

}  // namespace
}  // namespace tarnix
