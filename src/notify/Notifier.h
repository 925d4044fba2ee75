// What is told to a person who is not watching, and when: every alarm of the
// channel file and every failure once when it begins and once when it ends,
// never per poll; what waits for someone to acknowledge it, told again every
// hour until someone does; and Tarnix's start and close. The ways out (a web
// hook, the plant's program) take what this gives; it runs on the window's
// thread and only hands over.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "channels/ChannelAlarms.h"
#include "notify/HeldCondition.h"
#include "notify/Notification.h"
#include "notify/Unacknowledged.h"

namespace tarnix {

// When something happened: the local time and its offset from UTC, for the
// notification, and the steady clock, for how long things have held.
struct NotifyStamp {
    LocalTime local;
    int utcOffsetMinutes = 0;
    std::chrono::milliseconds steady{0};
};

// What a poll says of the plant PC's health.
struct PollHealth {
    // The board gave at least one reading.
    bool anyReading = true;
    // The poll's row reached the hourly file.
    bool rowWritten = true;
    // The historian feed is on and its polls do not get through.
    bool historianFailing = false;
    // The days of rows the data folder's disk has room for at this interval,
    // when it was looked at.
    std::optional<double> diskDays;
    // How long no poll ran before this one (the PC suspended or starved).
    std::chrono::milliseconds gapBefore{0};
};

// "5.2 days", "1 day", "20 hours": room left as a person reads it.
std::string RoomText(double days);

class Notifier {
public:
    // How long a failure holds before it is told.
    static constexpr std::chrono::minutes NoReadingsFor{1};
    static constexpr std::chrono::minutes NoRowsFor{1};
    static constexpr std::chrono::minutes HistorianFailingFor{10};
    static constexpr std::chrono::minutes LongestGap{1};
    static constexpr double ShortDiskDays = 7;
    static constexpr double VeryShortDiskDays = 1;
    // More due to be told again at once are told as one.
    static constexpr std::size_t MostToldAgainOneByOne = 5;

    // station: as the notifications name it (UTF-8); unit: the one people
    // read. utf8: the program's 8-bit text (the event log's lines, channel
    // names) as UTF-8. tell: takes each notification, in order.
    Notifier(std::string station, TemperatureUnit unit,
             std::function<std::string(std::string_view)> utf8,
             std::function<void(const Notification&)> tell);

    // Tarnix started; afterAFault when the run before did not end with a
    // close (a power cut, a crash), which waits for acknowledgement.
    void Started(bool afterAFault, const NotifyStamp& at);
    void Closed(const NotifyStamp& at);
    // The test asked for on the command line.
    void Test(const NotifyStamp& at);

    // A channel's alarm began, ended or changed kind.
    void AlarmChanged(const AlarmChange& change, const NotifyStamp& at);

    // Every poll: the failures that began or ended, and what is due again.
    void Poll(const PollHealth& health, const NotifyStamp& at);

    // Someone (user: the Windows account) took on everything waiting: told
    // too. The notifications that were waiting, oldest first.
    std::vector<Notification> Acknowledge(const std::string& user, const NotifyStamp& at);

    // How many alarms and failures wait to be acknowledged.
    std::size_t Waiting() const { return unacknowledged_.Count(); }

private:
    Notification Made(std::string event, const std::string& text, const NotifyStamp& at) const;
    // Told, and waiting for acknowledgement.
    void TellFailure(const Notification& notification, const NotifyStamp& at);
    // One held condition: its beginning told as a failure, its end plainly.
    void Follow(HeldCondition& condition, bool holds, const NotifyStamp& at, const char* began,
                const std::string& beganText, const char* ended, const std::string& endedText);

    const std::string station_;
    const TemperatureUnit unit_;
    const std::function<std::string(std::string_view)> utf8_;
    const std::function<void(const Notification&)> tell_;
    HeldCondition noReadings_{NoReadingsFor};
    HeldCondition noRows_{NoRowsFor};
    HeldCondition historianFailing_{HistorianFailingFor};
    HeldCondition diskShort_{std::chrono::milliseconds(0)};
    HeldCondition diskVeryShort_{std::chrono::milliseconds(0)};
    Unacknowledged unacknowledged_;
};

}  // namespace tarnix
