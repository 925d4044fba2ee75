// Whether the historian feed gets through, told once each way: the event log
// gets one line when sending starts to fail (and again only when the failure
// changes kind: the engine gone or answering with an error, or refusing the
// polls), and one when everything kept has been sent again. It also sets the
// pace of the tries and the word the main window shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/BackOff.h"
#include "feed/FeedQueue.h"

namespace tarnix {

enum class FeedFailure {
    // No answer, no connection, or the engine answering that it cannot
    // (5xx, 408, 429): it is expected to heal by itself.
    Unreachable,
    // The engine refuses the polls (4xx: wrong database, bad token): someone
    // has to put it right; tried again slowly.
    Refused,
};

class FeedHealth {
public:
    using Milliseconds = std::chrono::milliseconds;

    // How long the sender waits before the next try after a failure: 1, 2,
    // 4, 8, then every 15 s while unreachable; every minute while refused.
    static constexpr Milliseconds UnreachablePauses[] = {Milliseconds{0},     Milliseconds{1'000},
                                                         Milliseconds{2'000}, Milliseconds{4'000},
                                                         Milliseconds{8'000}, Milliseconds{15'000}};
    static constexpr Milliseconds RefusedPause{60'000};

    // A batch of polls was accepted at now (on the steady clock); waiting
    // polls are left.
    void Sent(std::size_t polls, std::size_t waiting, Milliseconds now);
    // The engine stored the batch just sent but dropped some of its points
    // (points beyond its retention, say): points says how many ("5000
    // points"), why in the engine's words. Said once until a batch is
    // stored whole.
    void Dropped(const std::string& points, const std::string& why);
    // A try failed at now; why says it in a few words (the engine's status
    // and words, or the system's error).
    void Failed(FeedFailure failure, const std::string& why, Milliseconds now);
    // Polls the queue let go unsent: the first of an outage is said with
    // its span, those after it are counted in the line that ends the outage.
    void LetGo(const FeedSpan& span);

    // A line of the feed's own to say.
    void Say(std::string line) { lines_.push_back(std::move(line)); }

    // How long to wait before the next try; zero while nothing failed.
    Milliseconds Pause() const;

    // "OK", "sending", "down", "refused": the feed's state in a word, with
    // waiting polls not yet sent.
    std::string StateWord(std::size_t waiting) const;

    // The engine took the last batch sent, and no try has failed since.
    bool GettingThrough() const { return sentOnce_ && !failure_; }

    // The lines to say since the last call.
    std::vector<std::string> TakeLines();

private:
    // The end of the caught-up line for polls let go after the first line
    // about them; ends that count.
    std::string LetGoSinceSaid();

    std::optional<FeedFailure> failure_;
    BackOff failedTries_{UnreachablePauses};
    Milliseconds failedSince_{0};
    std::int64_t sentSinceFailure_ = 0;
    bool sentOnce_ = false;
    // A partial write was said; the batch just sent was one.
    bool dropping_ = false;
    bool dropped_ = false;
    // Let go since the outage's first line about it; none before that line.
    std::optional<std::int64_t> letGoSinceSaid_;
    std::vector<std::string> lines_;
};

// "2024-03-07 09:00:00 UTC".
std::string UtcText(std::int64_t utcSeconds);

}  // namespace tarnix
