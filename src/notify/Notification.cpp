#include "notify/Notification.h"

#include <cstdio>
#include <cstdlib>

namespace tarnix {

std::string IsoTimeText(const LocalTime& time, int utcOffsetMinutes) {
    const int offset = std::abs(utcOffsetMinutes);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year,
                  time.month, time.day, time.hour, time.minute, time.second,
                  utcOffsetMinutes < 0 ? '-' : '+', offset / 60 % 100, offset % 60);
    return text;
}

std::vector<NotificationField> NotificationFields(const Notification& notification) {
    std::vector<NotificationField> fields = {
        {"text", notification.text},
        {"station", notification.station},
        {"time", IsoTimeText(notification.time, notification.utcOffsetMinutes)},
        {"event", notification.event},
    };
    if (notification.channel) {
        fields.push_back({"channel", std::to_string(*notification.channel), true});
    }
    if (!notification.name.empty()) {
        fields.push_back({"name", notification.name});
    }
    const bool degrees =
        notification.reading != NoMilliDegrees || notification.limit != NoMilliDegrees;
    if (notification.reading != NoMilliDegrees) {
        fields.push_back({"reading", ShortDegreesText(notification.reading), true});
    }
    if (notification.limit != NoMilliDegrees) {
        fields.push_back({"limit", ShortDegreesText(notification.limit), true});
    }
    if (degrees) {
        // UTF-8 degree sign.
        fields.push_back({"unit", notification.unit == TemperatureUnit::Celsius ? "\xC2\xB0"
                                                                                  "C"
                                                                                : "\xC2\xB0"
                                                                                  "F"});
    }
    if (!notification.user.empty()) {
        fields.push_back({"user", notification.user});
    }
    return fields;
}

}  // namespace tarnix
