#include "notify/Notifier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tarnix {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class Telling : public ::testing::Test {
protected:
    std::vector<Notification> told;
    Notifier notifier{"Kiln 3", TemperatureUnit::Celsius,
                      [](std::string_view text) { return "[" + std::string(text) + "]"; },
                      [this](const Notification& n) { told.push_back(n); }};

    static NotifyStamp At(long long second) {
        NotifyStamp stamp;
        stamp.local = {
            2026, 12, 18, 3, static_cast<int>(second / 60 % 60), static_cast<int>(second % 60)};
        stamp.utcOffsetMinutes = 60;
        stamp.steady = milliseconds(seconds(second));
        return stamp;
    }

    // The events told since the last call.
    std::vector<std::string> Events() {
        std::vector<std::string> events;
        for (const Notification& n : told) {
            events.push_back(n.event);
        }
        told.clear();
        return events;
    }
};

// An alarm and its end, each once, with its fields in the unit people read;
// the alarm waits for acknowledgement, its end does not.
TEST_F(Telling, AnAlarmAndItsEnd) {
    notifier.AlarmChanged({17, "Kiln top", AlarmKind::High, AlarmKind::None, 2'413'838, 2'372'000},
                          At(5));
    ASSERT_EQ(told.size(), 1u);
    const Notification& alarm = told[0];
    EXPECT_EQ(alarm.event, "alarm");
    EXPECT_EQ(alarm.text,
              "[Alarm: #17 Kiln top is above its high limit of 1300.000\xB0"
              "C at 1323.243\xB0"
              "C.]");
    EXPECT_EQ(alarm.station, "Kiln 3");
    EXPECT_EQ(IsoTimeText(alarm.time, alarm.utcOffsetMinutes), "2026-12-18T03:00:05+01:00");
    EXPECT_EQ(alarm.channel, 17);
    EXPECT_EQ(alarm.name, "[Kiln top]");
    EXPECT_EQ(alarm.reading, 1'323'243);
    EXPECT_EQ(alarm.limit, 1'300'000);
    EXPECT_EQ(alarm.unit, TemperatureUnit::Celsius);
    EXPECT_EQ(notifier.Waiting(), 1u);
    told.clear();
    notifier.AlarmChanged(
        {17, "Kiln top", AlarmKind::None, AlarmKind::High, 2'300'000, NoMilliDegrees, seconds(60)},
        At(65));
    EXPECT_EQ(Events(), std::vector<std::string>{"alarm-over"});
    EXPECT_EQ(notifier.Waiting(), 1u);
}

// Each failure once it has held its while, once when it ends, never per
// poll; a failure shorter than its while is never told.
TEST_F(Telling, FailuresOnceEachWayAfterTheirWhile) {
    PollHealth health;
    long long second = 0;
    const auto polls = [&](int count, const PollHealth& h) {
        std::vector<std::string> events;
        for (int k = 0; k < count; ++k) {
            notifier.Poll(h, At(second++));
            for (const std::string& e : Events()) {
                events.push_back(e);
            }
        }
        return events;
    };
    EXPECT_TRUE(polls(10, health).empty());
    health.anyReading = false;
    health.rowWritten = false;
    EXPECT_TRUE(polls(30, health).empty());
    health.rowWritten = true;  // back within its minute: never told
    EXPECT_EQ(polls(40, health), std::vector<std::string>{"board-gone"});
    EXPECT_TRUE(polls(100, health).empty());
    health.anyReading = true;
    EXPECT_EQ(polls(1, health), std::vector<std::string>{"board-back"});
    health.historianFailing = true;
    EXPECT_TRUE(polls(599, health).empty());
    EXPECT_EQ(polls(2, health), std::vector<std::string>{"historian-down"});
    health.historianFailing = false;
    EXPECT_EQ(polls(3, health), std::vector<std::string>{"historian-caught-up"});

    health.gapBefore = milliseconds(59'999);
    EXPECT_TRUE(polls(1, health).empty());
    health.gapBefore = std::chrono::minutes(12) + seconds(5);
    notifier.Poll(health, At(second++));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text,
              "[No poll ran for 12 min 5 s (the PC was suspended or too busy); polls go on.]");
    told.clear();
    EXPECT_EQ(notifier.Waiting(), 3u);  // the board, the historian, the gap
}

TEST_F(Telling, TheDiskOnceShortOnceVeryShortOnceRoomAgain) {
    PollHealth health;
    const struct {
        std::optional<double> days;
        const char* text;  // of what is told, or nullptr for nothing
    } looks[] = {
        {30.0, nullptr},
        {6.99,
         "[The data folder's disk has room for less than a week of rows (6.9 days at this "
         "interval).]"},
        {std::nullopt, nullptr},  // not looked at this poll
        {5.0, nullptr},
        {0.55,
         "[The data folder's disk has room for less than a day of rows (13 hours at this "
         "interval).]"},
        {0.2, nullptr},
        {3.0, nullptr},
        {7.0, "[The data folder's disk has room for a week of rows again.]"},
        {1.05,
         "[The data folder's disk has room for less than a week of rows (1 day at this "
         "interval).]"},
    };
    long long second = 0;
    for (const auto& look : looks) {
        health.diskDays = look.days;
        notifier.Poll(health, At(second++));
        if (look.text == nullptr) {
            EXPECT_TRUE(told.empty()) << told[0].text;
        } else {
            ASSERT_EQ(told.size(), 1u) << look.text;
            EXPECT_EQ(told[0].text, look.text);
        }
        told.clear();
    }
}

// What waits is told again an hour after it was last told, until someone
// acknowledges it; the acknowledgement is told with who, and empties the
// list. A start after a fault waits too; a plain start and the close do not.
TEST_F(Telling, WaitsForAcknowledgementAndIsToldAgainEveryHour) {
    notifier.Started(true, At(0));
    notifier.AlarmChanged({3, "", AlarmKind::Sensor, AlarmKind::None}, At(10));
    EXPECT_EQ(Events(), (std::vector<std::string>{"started-after-fault", "alarm"}));
    EXPECT_EQ(notifier.Waiting(), 2u);
    notifier.Poll({}, At(3599));
    EXPECT_TRUE(told.empty());
    notifier.Poll({}, At(3600));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].event, "started-after-fault");
    EXPECT_EQ(told[0].text.rfind("Not acknowledged yet: [Tarnix started after", 0), 0u);
    EXPECT_EQ(IsoTimeText(told[0].time, 60), "2026-12-18T03:00:00+01:00");
    told.clear();
    notifier.Poll({}, At(3610));
    EXPECT_EQ(Events(), std::vector<std::string>{"alarm"});

    const std::vector<Notification> taken = notifier.Acknowledge("PLANT\\operator", At(4000));
    EXPECT_EQ(taken.size(), 2u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].event, "acknowledged");
    EXPECT_EQ(told[0].user, "[PLANT\\operator]");
    EXPECT_EQ(told[0].text, "[PLANT\\operator acknowledged 2 alarms and failures.]");
    told.clear();
    EXPECT_EQ(notifier.Waiting(), 0u);
    notifier.Poll({}, At(99'999));
    EXPECT_TRUE(told.empty());

    notifier.Started(false, At(100'000));
    notifier.Closed(At(100'001));
    notifier.Test(At(100'002));
    EXPECT_EQ(Events(), (std::vector<std::string>{"started", "closed", "test"}));
    EXPECT_EQ(notifier.Waiting(), 0u);
}

// Many due at once are told again as one, naming the latest, never as a
// flood to a chat.
TEST_F(Telling, ManyDueAtOnceAreToldAgainAsOne) {
    for (int channel = 0; channel < 40; ++channel) {
        notifier.AlarmChanged({channel, "", AlarmKind::Sensor, AlarmKind::None}, At(channel));
    }
    told.clear();
    notifier.Poll({}, At(3700));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].event, "reminder");
    EXPECT_EQ(told[0].channel, 39);
    EXPECT_EQ(told[0].text.rfind("Not acknowledged yet: 40 alarms and failures wait; the latest: "
                                 "[Alarm: #39 has no reading",
                                 0),
              0u)
        << told[0].text;
    told.clear();
    notifier.Acknowledge("op", At(3800));
    EXPECT_EQ(told[0].text, "[op acknowledged 40 alarms and failures.]");
}

}  // namespace
}  // namespace tarnix
