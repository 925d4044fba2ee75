/*
 * Decides what is told and puts it into words. Made builds each notification and tell_ passes it
 * on; alarms and failures go through TellFailure, which also keeps them in unacknowledged_. Poll
 * runs the PC's health through the held conditions, tells what began or ended, and then repeats
 * what is still waiting, until Acknowledge takes it. Nothing here locks, so the calls belong on
 * one thread.
 */
#include "notify/Notifier.h"

#include <cmath>
#include <utility>

#include "common/DurationText.h"

namespace tarnix {

// Rounds down, so that no more room is promised than there is: 0.99 days is 23.76 hours and reads
// "23 hours", 5.27 days reads "5.2 days".
std::string RoomText(double days) {
    if (days < 1) {
        const auto hours = static_cast<long long>(std::floor(days * 24));
        return std::to_string(hours) + (hours == 1 ? " hour" : " hours");
    }
    const double tenths = std::floor(days * 10) / 10;
    std::string text = std::to_string(static_cast<long long>(tenths));
    // tenths * 10 may come out a hair under a whole number, which a plain cast would cut to the
    // tenth below; lround gives it back. 5.2 gives 52 and ".2"; 7 gives 70, so no tenth is
    // written.
    if (const auto tenth = static_cast<int>(std::lround(tenths * 10)) % 10; tenth != 0) {
        text += "." + std::to_string(tenth);
    }
    return text + (tenths == 1 ? " day" : " days");
}

Notifier::Notifier(std::string station, TemperatureUnit unit,
                   std::function<std::string(std::string_view)> utf8,
                   std::function<void(const Notification&)> tell)
    : station_(std::move(station)), unit_(unit), utf8_(std::move(utf8)), tell_(std::move(tell)) {}

Notification Notifier::Made(std::string event, const std::string& text,
                            const NotifyStamp& at) const {
    Notification notification;
    notification.event = std::move(event);
    // text comes in the program's 8-bit text and is converted here, so callers must not convert it
    // first. The station is UTF-8 already.
    notification.text = utf8_(text);
    notification.station = station_;
    notification.time = at.local;
    notification.utcOffsetMinutes = at.utcOffsetMinutes;
    notification.unit = unit_;
    return notification;
}

void Notifier::TellFailure(const Notification& notification, const NotifyStamp& at) {
    // The steady time is kept for the reminders, so setting the PC's clock does not shift them.
    unacknowledged_.Add(notification, at.steady);
    tell_(notification);
}

void Notifier::Started(bool afterAFault, const NotifyStamp& at) {
    if (afterAFault) {
        TellFailure(Made("started-after-fault",
                         "Tarnix started after an end that was not a close (a power cut or a "
                         "crash).",
                         at),
                    at);
    } else {
        tell_(Made("started", "Tarnix started.", at));
    }
}

void Notifier::Closed(const NotifyStamp& at) {
    tell_(Made("closed", "Tarnix closed.", at));
}

void Notifier::Test(const NotifyStamp& at) {
    tell_(Made("test", "A test notification from Tarnix: notifications reach you this way.", at));
}

void Notifier::AlarmChanged(const AlarmChange& change, const NotifyStamp& at) {
    // Every kind but None is an alarm, so a change from one kind to another is told as "alarm" too
    // and waits for acknowledgement.
    Notification notification =
        Made(change.now == AlarmKind::None ? "alarm-over" : "alarm", AlarmLine(change, unit_), at);
    notification.channel = change.channel;
    notification.name = utf8_(change.name);
    notification.reading = InUnit(change.reading, unit_);
    notification.limit = InUnit(change.limit, unit_);
    if (change.now == AlarmKind::None) {
        // Only told: the end of an alarm does not take the alarm itself off the waiting list.
        tell_(notification);
    } else {
        TellFailure(notification, at);
    }
}

void Notifier::Follow(HeldCondition& condition, bool holds, const NotifyStamp& at,
                      const char* began, const std::string& beganText, const char* ended,
                      const std::string& endedText) {
    switch (condition.Update(holds, at.steady)) {
        case HeldCondition::Change::Began:
            TellFailure(Made(began, beganText, at), at);
            break;
        case HeldCondition::Change::Ended:
            // With a null ended the condition still ends, but nobody is told.
            if (ended != nullptr) {
                tell_(Made(ended, endedText, at));
            }
            break;
        case HeldCondition::Change::None:
            break;
    }
}

void Notifier::Poll(const PollHealth& health, const NotifyStamp& at) {
    // Told at once and without a held condition: by the time a poll can report the gap, it is
    // over, so there is no end to tell.
    if (health.gapBefore >= LongestGap) {
        TellFailure(Made("polls-stopped",
                         "No poll ran for " + DurationText(health.gapBefore) +
                             " (the PC was suspended or too busy); polls go on.",
                         at),
                    at);
    }
    Follow(noReadings_, !health.anyReading, at, "board-gone",
           "The board has given no readings for a minute.", "board-back",
           "The board gives readings again.");
    Follow(noRows_, !health.rowWritten, at, "rows-stopped",
           "No row has reached the hourly file for a minute.", "rows-again",
           "Rows reach the hourly file again.");
    Follow(historianFailing_, health.historianFailing, at, "historian-down",
           "The historian has not taken the polls for ten minutes.", "historian-caught-up",
           "The historian has caught up.");
    // On a poll that did not look at the disk both conditions are left as they are, rather than
    // taken as ended.
    if (health.diskDays) {
        const std::string room = RoomText(*health.diskDays);
        Follow(diskShort_, *health.diskDays < ShortDiskDays, at, "disk-short",
               "The data folder's disk has room for less than a week of rows (" + room +
                   " at this interval).",
               "disk-room", "The data folder's disk has room for a week of rows again.");
        // Followed apart from the week's limit: at 0.5 days both hold, at 3 days only the first.
        Follow(diskVeryShort_, *health.diskDays < VeryShortDiskDays, at, "disk-very-short",
               "The data folder's disk has room for less than a day of rows (" + room +
                   " at this interval).",
               nullptr, "");
    }
    std::vector<Notification> due = unacknowledged_.DueAgain(at.steady);
    // Five due are told one by one; six become a single reminder.
    if (due.size() > MostToldAgainOneByOne) {
        // One for them all, with the latest's fields, rather than a flood.
        Notification latest = due.back();
        // latest is a copy, as this assignment replaces the element it came from.
        due = {latest};
        due[0].event = "reminder";
        // Count takes in all that wait, also those not due now, so the number can be higher than
        // that of the reminders replaced.
        due[0].text = std::to_string(unacknowledged_.Count()) +
                      " alarms and failures wait; the latest: " + latest.text;
    }
    for (Notification again : due) {
        again.text = "Not acknowledged yet: " + again.text;
        // The time becomes that of the reminder; reading and limit stay as they were first told.
        again.time = at.local;
        again.utcOffsetMinutes = at.utcOffsetMinutes;
        // Not through TellFailure, which would add it to the waiting ones a second time.
        tell_(again);
    }
}

std::vector<Notification> Notifier::Acknowledge(const std::string& user, const NotifyStamp& at) {
    // Counted before Acknowledge takes them. With none waiting it is told all the same, as
    // "acknowledged 0 alarms and failures."
    const std::size_t count = unacknowledged_.Count();
    std::vector<Notification> taken = unacknowledged_.Acknowledge();
    Notification acknowledged =
        Made("acknowledged",
             user + " acknowledged " + std::to_string(count) +
                 (count == 1 ? " alarm or failure." : " alarms and failures."),
             at);
    acknowledged.user = utf8_(user);
    tell_(acknowledged);
    return taken;
}

}  // namespace tarnix
