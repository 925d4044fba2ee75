// The polls the engine has not yet accepted, oldest first. The poll adds each
// one; the sender takes the oldest in batches and lets them go once accepted,
// so that an engine that is down loses nothing while it is kept: a day of
// polls, as the history keeps. Older ones are let go and their span is said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "feed/FeedPoint.h"

namespace tarnix {

struct FeedSpan {
    std::int64_t firstUtcSeconds = 0;
    std::int64_t lastUtcSeconds = 0;
    std::int64_t polls = 0;
};

class FeedQueue {
public:
    // How far back from the newest point points are kept.
    static constexpr std::int64_t KeptSeconds = 24 * 60 * 60;

    // A poll, newer than every point added before (one that is not is a
    // clock set back: it is kept all the same, after them).
    void Add(const FeedPoint& point);

    // Polls of before this run (read back from the hourly files), oldest
    // first: those older than the oldest point waiting go before it; the
    // others were already added or sent.
    void AddEarlier(const std::vector<FeedPoint>& points);

    // The oldest count points waiting, at most, still waiting until
    // Accepted; batch names them for Accepted.
    struct Batch {
        std::vector<FeedPoint> points;
        // The numbers of its first and last point (see Entry).
        std::uint64_t first = 0;
        std::uint64_t last = 0;
    };
    Batch Oldest(std::size_t count) const;
    // The engine accepted the batch: its points that still wait go. Points
    // added (also in front of it) or let go since it was taken are not
    // mistaken for its own.
    void Accepted(const Batch& batch);

    std::size_t Waiting() const { return points_.size(); }

    // The points let go unsent since the last call, as one span; none when
    // none were.
    std::optional<FeedSpan> TakeLetGo();

private:
    void LetGoOlderThan(std::int64_t utcSeconds);

    struct Entry {
        // Rising from front to back: earlier polls put in front get ever
        // smaller numbers, so a batch is the entries numbered first to last.
        std::uint64_t number;
        FeedPoint point;
    };
    std::deque<Entry> points_;
    std::uint64_t nextNumber_ = std::uint64_t{1} << 62;
    std::uint64_t firstNumber_ = std::uint64_t{1} << 62;
    // The newest second ever added: what a day is counted back from, so that
    // points added late (read back) cannot push out newer ones.
    std::optional<std::int64_t> newest_;
    std::optional<FeedSpan> letGo_;
};

}  // namespace tarnix
