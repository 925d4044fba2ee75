#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "notify/HeldCondition.h"
#include "notify/Unacknowledged.h"

namespace tarnix {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using Change = HeldCondition::Change;

// Told once it has held a minute, and once when it is over; a condition that
// comes and goes within the minute is never told.
TEST(HeldCondition, ToldOnceItHasHeldAndOnceWhenOver) {
    HeldCondition noReadings(minutes(1));
    const struct {
        long long second;
        bool holds;
        Change change;
    } polls[] = {
        {0, false, Change::None},   {1, true, Change::None},   {30, true, Change::None},
        {31, false, Change::None},  // 30 s: not told, and the minute starts again
        {40, true, Change::None},   {99, true, Change::None},  {100, true, Change::Began},
        {101, true, Change::None},  {500, true, Change::None}, {501, false, Change::Ended},
        {502, false, Change::None}, {503, true, Change::None}, {563, true, Change::Began},
    };
    for (const auto& p : polls) {
        EXPECT_EQ(noReadings.Update(p.holds, milliseconds(p.second * 1000)), p.change)
            << "at " << p.second << " s";
    }
    EXPECT_TRUE(noReadings.Told());
}

Notification Began(const std::string& event, int channel) {
    Notification n;
    n.event = event;
    n.channel = channel;
    return n;
}

// What was told waits until acknowledged, over or not; each is told again an
// hour after it was last told, and acknowledging empties the list.
TEST(Unacknowledged, WaitsUntilAcknowledgedAndIsToldAgainEveryHour) {
    Unacknowledged waiting;
    const auto at = [](int minute) { return milliseconds(minutes(minute)); };
    waiting.Add(Began("alarm", 17), at(0));
    waiting.Add(Began("board-gone", -1), at(20));
    EXPECT_EQ(waiting.Count(), 2u);
    EXPECT_TRUE(waiting.DueAgain(at(59)).empty());
    const std::vector<Notification> first = waiting.DueAgain(at(60));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].event, "alarm");
    EXPECT_TRUE(waiting.DueAgain(at(61)).empty());
    EXPECT_EQ(waiting.DueAgain(at(80)).size(), 1u);
    EXPECT_EQ(waiting.DueAgain(at(120)).size(), 1u);

    const std::vector<Notification> taken = waiting.Acknowledge();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].channel, 17);
    EXPECT_EQ(waiting.Count(), 0u);
    EXPECT_TRUE(waiting.DueAgain(at(600)).empty());
}

// A channel alarming again and again is told again once an hour for all its
// alarms of a kind, by the latest; past a thousand the oldest are counted.
TEST(Unacknowledged, AChannelAlarmingAgainAndAgainIsToldAgainOnceAnHour) {
    Unacknowledged waiting;
    const auto at = [](int minute) { return milliseconds(minutes(minute)); };
    for (int minute = 0; minute < 50; ++minute) {
        Notification alarm = Began("alarm", 17);
        alarm.text = std::to_string(minute);
        waiting.Add(alarm, at(minute));
    }
    waiting.Add(Began("alarm", 18), at(10));
    EXPECT_EQ(waiting.Count(), 51u);
    const std::vector<Notification> due = waiting.DueAgain(at(70));
    ASSERT_EQ(due.size(), 1u);  // #17's were told last at minute 49
    EXPECT_EQ(due[0].channel, 18);
    const std::vector<Notification> later = waiting.DueAgain(at(109));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].text, "49");

    for (int k = 0; k < 2000; ++k) {
        waiting.Add(Began("board-gone", -1), at(200));
    }
    EXPECT_EQ(waiting.Count(), 2051u);
    EXPECT_EQ(waiting.Acknowledge().size(), Unacknowledged::MostKept);
    EXPECT_EQ(waiting.Count(), 0u);
}

}  // namespace
}  // namespace tarnix
