#include "history/History.h"

#include <algorithm>
#include <utility>

namespace tarnix {

namespace {

// The times are a deque of 8-byte values, kept by libstdc++ (the program's
// build) in blocks of 512 bytes, with a map and the heap's bookkeeping beside
// them: about 2 % of the history, the rest being the readings' own blocks.
constexpr std::size_t TimesBlockBytes = 512;
constexpr std::size_t BytesBesideATimesBlock = 3 * sizeof(void*);

}  // namespace

MilliDegrees History::ReadingAt(std::size_t index, int channel) const {
    return channels_[channel].At(index);
}

void History::Add(const PollRecord& poll) {
    Add(ToLocalSeconds(poll.time), poll.thousandths);
}

void History::Add(LocalSeconds time, const MilliReadings& readings) {
    if (times_.empty() || time >= times_.back()) {
        times_.push_back(time);
        for (int c = 0; c < ChannelCount; ++c) {
            channels_[c].PushBack(readings[c]);
        }
    } else {
        // The clock was set back: the poll goes after those of its second.
        const auto at = std::upper_bound(times_.begin(), times_.end(), time);
        const std::ptrdiff_t index = at - times_.begin();
        times_.insert(at, time);
        for (int c = 0; c < ChannelCount; ++c) {
            channels_[c].Insert(static_cast<std::size_t>(index), readings[c]);
        }
    }
    DropOutside(time);
}

void History::Merge(History&& earlier) {
    if (earlier.Empty()) {
        return;
    }
    if (Empty() || earlier.times_.back() <= times_.front()) {
        // The usual case: the files end before the first live poll, and the
        // few live polls go after them.
        while (!Empty()) {
            earlier.TakeFront(*this);
        }
        *this = std::move(earlier);
    } else {
        History merged;
        while (!earlier.Empty() || !Empty()) {
            const bool fromEarlier =
                Empty() || (!earlier.Empty() && earlier.times_.front() <= times_.front());
            merged.TakeFront(fromEarlier ? earlier : *this);
        }
        *this = std::move(merged);
    }
    DropOutside(times_.back());
}

void History::TakeFront(History& from) {
    times_.push_back(from.times_.front());
    from.times_.pop_front();
    for (int c = 0; c < ChannelCount; ++c) {
        channels_[c].PushBack(from.channels_[c].At(0));
        from.channels_[c].PopFront();
    }
}

void History::DropOutside(LocalSeconds around) {
    while (!times_.empty() && times_.front() < around - KeptSeconds) {
        times_.pop_front();
        for (auto& channel : channels_) {
            channel.PopFront();
        }
    }
    while (!times_.empty() && times_.back() > around + KeptSeconds) {
        times_.pop_back();
        for (auto& channel : channels_) {
            channel.PopBack();
        }
    }
}

std::size_t History::FirstAtOrAfter(LocalSeconds time) const {
    return static_cast<std::size_t>(std::lower_bound(times_.begin(), times_.end(), time) -
                                    times_.begin());
}

std::size_t History::MemoryBytes() const {
    constexpr std::size_t timesPerBlock = TimesBlockBytes / sizeof(LocalSeconds);
    // The first and the last block of times may each be partly used.
    std::size_t bytes = ((times_.size() + timesPerBlock - 1) / timesPerBlock + 1) *
                        (TimesBlockBytes + BytesBesideATimesBlock);
    for (const PackedColumn& channel : channels_) {
        bytes += channel.MemoryBytes();
    }
    return bytes;
}

}  // namespace tarnix
