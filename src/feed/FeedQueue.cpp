/*
 * Keeps points in a deque whose entry numbers rise from front to back; Oldest copies a batch
 * without removing it, and Accepted later removes by number what is still there. Add also lets go
 * of points that fell out of the kept day, gathering them in one span until TakeLetGo.
 */
#include "feed/FeedQueue.h"

#include <algorithm>

namespace tarnix {

void FeedQueue::Add(const FeedPoint& point) {
    points_.push_back(Entry{nextNumber_++, point});
    newest_ = std::max(newest_.value_or(point.utcSeconds), point.utcSeconds);
    LetGoOlderThan(*newest_ - KeptSeconds);
}

void FeedQueue::AddEarlier(const std::vector<FeedPoint>& points) {
    const std::int64_t before =
        points_.empty() ? (newest_ ? *newest_ + 1 : INT64_MAX) : points_.front().point.utcSeconds;
    const std::int64_t oldestKept = newest_ ? *newest_ - KeptSeconds : INT64_MIN;
    std::vector<FeedPoint> earlier;
    for (const FeedPoint& point : points) {
        // Strictly rising seconds only: of 10, 20, 20, 15, 30 within the bounds, 10, 20 and 30 are
        // taken.
        if (point.utcSeconds < before && point.utcSeconds >= oldestKept &&
            (earlier.empty() || point.utcSeconds > earlier.back().utcSeconds)) {
            earlier.push_back(point);
        }
    }
    // Backwards, so that the earliest point ends in front with the lowest number.
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it) {
        points_.push_front(Entry{--firstNumber_, *it});
    }
    if (!earlier.empty() && !newest_) {
        newest_ = earlier.back().utcSeconds;
    }
}

FeedQueue::Batch FeedQueue::Oldest(std::size_t count) const {
    Batch batch;
    for (std::size_t k = 0; k < count && k < points_.size(); ++k) {
        batch.points.push_back(points_[k].point);
        if (k == 0) {
            batch.first = points_[k].number;
        }
        batch.last = points_[k].number;
    }
    return batch;
}

void FeedQueue::Accepted(const Batch& batch) {
    if (batch.points.empty()) {
        return;
    }
    // Positions may have shifted since Oldest: with a batch of 10 to 12 and 10 let go meanwhile,
    // this removes 11 and 12.
    const auto from = std::find_if(points_.begin(), points_.end(),
                                   [&](const Entry& entry) { return entry.number >= batch.first; });
    const auto to = std::find_if(from, points_.end(),
                                 [&](const Entry& entry) { return entry.number > batch.last; });
    points_.erase(from, to);
}

std::optional<FeedSpan> FeedQueue::TakeLetGo() {
    std::optional<FeedSpan> span = letGo_;
    letGo_.reset();
    return span;
}

void FeedQueue::LetGoOlderThan(std::int64_t utcSeconds) {
    // Stops at the first point young enough, so an older one behind it, from a clock set back,
    // stays until it reaches the front.
    while (!points_.empty() && points_.front().point.utcSeconds < utcSeconds) {
        const std::int64_t time = points_.front().point.utcSeconds;
        if (!letGo_) {
            letGo_ = FeedSpan{time, time, 0};
        }
        letGo_->firstUtcSeconds = std::min(letGo_->firstUtcSeconds, time);
        letGo_->lastUtcSeconds = std::max(letGo_->lastUtcSeconds, time);
        ++letGo_->polls;
        points_.pop_front();
    }
}

}  // namespace tarnix
