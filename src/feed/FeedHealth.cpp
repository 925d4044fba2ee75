/*
 * Turns the outcome of each try into event-log lines, a pause and a state word. Failed opens an
 * outage or changes its kind, and Sent closes it only once nothing is waiting; in between,
 * failure_ stays set and repeats of the same kind add no line. For a partly stored batch, Dropped
 * has to come before Sent, which uses up its mark. Lines gather in lines_ until TakeLines empties
 * it.
 */
#include "feed/FeedHealth.h"

#include <algorithm>
#include <cstdio>

#include "common/DurationText.h"
#include "common/Incident.h"
#include "common/LocalSeconds.h"

namespace tarnix {

void FeedHealth::Sent(std::size_t polls, std::size_t waiting, Milliseconds now) {
    sentOnce_ = true;
    // dropped_ speaks for this batch alone, dropping_ for a run of them: the first batch without a
    // Dropped call ends the run.
    if (!dropped_) {
        dropping_ = false;
    }
    dropped_ = false;
    if (!failure_) {
        return;
    }
    sentSinceFailure_ += static_cast<std::int64_t>(polls);
    failedTries_.Reset();
    if (waiting == 0) {
        lines_.push_back("The historian feed caught up " + DurationText(now - failedSince_) +
                         " after it stopped getting through: " + PollCount(sentSinceFailure_) +
                         " sent" + LetGoSinceSaid() + ".");
        failure_.reset();
        sentSinceFailure_ = 0;
    }
}

void FeedHealth::Failed(FeedFailure failure, const std::string& why, Milliseconds now) {
    // Counted before the early return, so that tries which say nothing still lengthen the pause.
    failedTries_.Failed();
    if (failure_ == failure) {
        return;
    }
    // A change of kind within an outage keeps its start and its count of sent polls.
    if (!failure_) {
        failedSince_ = now;
        sentSinceFailure_ = 0;
    }
    failure_ = failure;
    lines_.push_back(failure == FeedFailure::Refused
                         ? "The historian refuses the polls: " + why +
                               ". They are kept and offered again every minute."
                         : "The historian feed does not get through: " + why +
                               ". Polls are kept and sent once it does.");
}

void FeedHealth::Dropped(const std::string& points, const std::string& why) {
    dropped_ = true;
    if (dropping_) {
        return;
    }
    dropping_ = true;
    lines_.push_back("The historian stored the polls but dropped " + points + " of them: " + why +
                     ". The polls after them go on.");
}

std::string FeedHealth::LetGoSinceSaid() {
    const std::int64_t polls = letGoSinceSaid_.value_or(0);
    letGoSinceSaid_.reset();
    if (polls == 0) {
        return "";
    }
    return "; " + std::to_string(polls) + (polls == 1 ? " more poll" : " more polls") +
           " older than a day " + (polls == 1 ? "was" : "were") + " let go unsent";
}

void FeedHealth::LetGo(const FeedSpan& span) {
    if (letGoSinceSaid_) {
        *letGoSinceSaid_ += span.polls;
        return;
    }
    // Zero, not span.polls: this line already tells of the first span, and only later ones are
    // added up.
    letGoSinceSaid_ = 0;
    lines_.push_back("The historian feed could not send the polls from " +
                     UtcText(span.firstUtcSeconds) + " to " + UtcText(span.lastUtcSeconds) + " (" +
                     PollCount(span.polls) + "): it keeps them for a day at most.");
}

FeedHealth::Milliseconds FeedHealth::Pause() const {
    // After a batch gets through, Sent has reset the tries while failure_ may still be Refused;
    // the backlog then goes on without the minute's wait.
    if (failure_ == FeedFailure::Refused && failedTries_.Failures() > 0) {
        return RefusedPause;
    }
    return failedTries_.Wait();
}

std::string FeedHealth::StateWord(std::size_t waiting) const {
    if (failure_) {
        return failure_ == FeedFailure::Refused ? "refused" : "down";
    }
    return waiting > 0 || !sentOnce_ ? "sending" : "OK";
}

std::vector<std::string> FeedHealth::TakeLines() {
    std::vector<std::string> lines;
    lines.swap(lines_);
    return lines;
}

std::string UtcText(std::int64_t utcSeconds) {
    // Seconds since 1970 UTC counted as the local seconds count them: every
    // day 24 hours, no zone.
    const LocalTime t = ToLocalTime(utcSeconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

}  // namespace tarnix
