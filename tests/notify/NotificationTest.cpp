#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notify/Notification.h"
#include "notify/NotificationJson.h"
#include "notify/NotificationQueue.h"
#include "notify/NotificationVariables.h"

namespace tarnix {
namespace {

Notification KilnAlarm() {
    Notification n;
    n.event = "alarm";
    n.text =
        "Alarm: #17 Kiln top is above its high limit of 2372.000\xC2\xB0"
        "F at 2413.838\xC2\xB0"
        "F.";
    n.station = "Kiln 3";
    n.time = {2026, 12, 18, 3, 14, 9};
    n.utcOffsetMinutes = 60;
    n.channel = 17;
    n.name = "Kiln top";
    n.reading = 2'413'838;
    n.limit = 2'372'000;
    return n;
}

TEST(Notification, TimeIsLocalWithItsOffsetFromUtc) {
    const LocalTime time{2026, 3, 7, 9, 5, 2};
    EXPECT_EQ(IsoTimeText(time, 60), "2026-03-07T09:05:02+01:00");
    EXPECT_EQ(IsoTimeText(time, 0), "2026-03-07T09:05:02+00:00");
    EXPECT_EQ(IsoTimeText(time, -330), "2026-03-07T09:05:02-05:30");
    EXPECT_EQ(IsoTimeText(time, 765), "2026-03-07T09:05:02+12:45");
}

TEST(NotificationJson, CarriesEveryFieldThatApplies) {
    EXPECT_EQ(NotificationJson(KilnAlarm()),
              "{\"text\":\"Alarm: #17 Kiln top is above its high limit of 2372.000\xC2\xB0"
              "F at 2413.838\xC2\xB0"
              "F.\",\"station\":\"Kiln 3\",\"time\":\"2026-12-18T03:14:09+01:00\","
              "\"event\":\"alarm\",\"channel\":17,\"name\":\"Kiln top\",\"reading\":2413.838,"
              "\"limit\":2372,\"unit\":\"\xC2\xB0"
              "F\"}");
    Notification started;
    started.event = "started";
    started.text = "Tarnix started.";
    started.station = "PC-7";
    started.time = {2026, 12, 18, 6, 0, 0};
    EXPECT_EQ(NotificationJson(started),
              "{\"text\":\"Tarnix started.\",\"station\":\"PC-7\","
              "\"time\":\"2026-12-18T06:00:00+00:00\",\"event\":\"started\"}");
}

// Whatever a channel's name or a station holds, it stays inside its string:
// quotes, backslashes and control characters escaped, text that is not UTF-8
// replaced, line separators escaped.
TEST(NotificationJson, NoTextCanLeaveItsString) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"Kiln \"3\"", "\"Kiln \\\"3\\\"\""},
        {"C:\\temp\\", "\"C:\\\\temp\\\\\""},
        {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        {std::string("x\0y", 3), "\"x\\u0000y\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"\xC3\xB6"
         "fen \xE6\xB8\xA9\xE5\xBA\xA6 \xF0\x9F\x94\xA5",
         "\"\xC3\xB6"
         "fen \xE6\xB8\xA9\xE5\xBA\xA6 \xF0\x9F\x94\xA5\""},
        {"\xF6", "\"\\ufffd\""},                                   // code page, not UTF-8
        {"\xC3", "\"\\ufffd\""},                                   // cut
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},                        // overlong '/'
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
        {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // past U+10FFFF
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         "\"a\\u2028b\\u2029\""},
        {"</script>", "\"</script>\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.text), c.json);
    }
    Notification hostile = KilnAlarm();
    hostile.name = "\",\"event\":\"closed";
    const std::string json = NotificationJson(hostile);
    EXPECT_NE(json.find("\"name\":\"\\\",\\\"event\\\":\\\"closed\""), std::string::npos) << json;
}

// Every variable is set, empty where its field does not apply; values are
// handed on as they are, whatever they hold.
TEST(NotificationVariables, AllTenAlwaysAndValuesAsTheyAre) {
    Notification alarm = KilnAlarm();
    alarm.name = "x & del * | \"%PATH%\"";
    alarm.unit = TemperatureUnit::Celsius;
    EXPECT_EQ(NotificationVariables(alarm),
              (std::vector<NotificationVariable>{{"TARNIX_EVENT", "alarm"},
                                                 {"TARNIX_TEXT", alarm.text},
                                                 {"TARNIX_STATION", "Kiln 3"},
                                                 {"TARNIX_TIME", "2026-12-18T03:14:09+01:00"},
                                                 {"TARNIX_CHANNEL", "17"},
                                                 {"TARNIX_NAME", "x & del * | \"%PATH%\""},
                                                 {"TARNIX_READING", "2413.838"},
                                                 {"TARNIX_LIMIT", "2372"},
                                                 {"TARNIX_UNIT",
                                                  "\xC2\xB0"
                                                  "C"},
                                                 {"TARNIX_USER", ""}}));
    Notification acknowledged;
    acknowledged.event = "acknowledged";
    acknowledged.user = "PLANT\\operator";
    const std::vector<NotificationVariable> variables = NotificationVariables(acknowledged);
    ASSERT_EQ(variables.size(), 10u);
    EXPECT_EQ(variables[4], (NotificationVariable{"TARNIX_CHANNEL", ""}));
    EXPECT_EQ(variables[8], (NotificationVariable{"TARNIX_UNIT", ""}));
    EXPECT_EQ(variables[9], (NotificationVariable{"TARNIX_USER", "PLANT\\operator"}));
}

// In order; past a thousand the oldest are let go, counted once.
TEST(NotificationQueue, KeepsOrderAndLetsTheOldestGoPastAThousand) {
    NotificationQueue queue;
    for (int k = 0; k < 1500; ++k) {
        Notification n;
        n.event = std::to_string(k);
        queue.Add(n);
    }
    EXPECT_EQ(queue.Size(), NotificationQueue::Most);
    EXPECT_EQ(queue.TakeLetGo(), 500u);
    EXPECT_EQ(queue.TakeLetGo(), 0u);
    EXPECT_EQ(queue.Front().event, "500");
    queue.Pop();
    EXPECT_EQ(queue.Front().event, "501");
    while (!queue.Empty()) {
        queue.Pop();
    }
    EXPECT_EQ(queue.Size(), 0u);
}

}  // namespace
}  // namespace tarnix
