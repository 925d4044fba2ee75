// One thing told to a person who is not watching the plant PC: what happened,
// in the sentence a person reads, and the same as fields a program can use.
// Every text is UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/LocalTime.h"
#include "common/TemperatureUnit.h"
#include "measurement/MilliDegrees.h"

namespace tarnix {

struct Notification {
    // What happened, a word a program can switch on: "alarm", "alarm-over",
    // "board-gone", "board-back", … (the manual lists them).
    std::string event;
    // The sentence a person reads, as the event log says it.
    std::string text;
    // The station the plant gave the PC (or the computer's name).
    std::string station;
    // When it happened: the local time and its offset from UTC in minutes.
    LocalTime time;
    int utcOffsetMinutes = 0;
    // Where they apply: the channel, its name, its reading and limit in the
    // unit people read, and the Windows account of whoever acknowledged.
    std::optional<int> channel;
    std::string name;
    MilliDegrees reading = NoMilliDegrees;
    MilliDegrees limit = NoMilliDegrees;
    TemperatureUnit unit = TemperatureUnit::Fahrenheit;
    std::string user;
};

// "2026-12-18T03:14:09+01:00": the local time with its offset from UTC.
std::string IsoTimeText(const LocalTime& time, int utcOffsetMinutes);

// The notification's fields as name and text, in the order the body and the
// program's environment give them; those that do not apply are left out.
struct NotificationField {
    const char* name;  // "text", "station", "time", "event", "channel", …
    std::string value;
    // A number in JSON (channel, reading, limit), a string otherwise.
    bool number = false;
};
std::vector<NotificationField> NotificationFields(const Notification& notification);

}  // namespace tarnix
