// The readings of the last 24 hours, every channel of every poll with its time,
// for the trend window: appended by the history output at every poll and filled from the
// hourly CSV files at start-up.
//
// A reading is kept as the CSV file shows it, in thousandths of a degree, packed
// into 3 bytes (the readings lie between -450 and 2500 °F); a poll's time takes 8
// bytes more, so a poll of 120 channels costs 368 bytes: 24 hours at one poll a
// second about 32 MB, at the default 10 s about 3 MB.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "common/LocalSeconds.h"
#include "history/PackedColumn.h"
#include "measurement/MilliDegrees.h"
#include "measurement/PollRecord.h"

namespace tarnix {

class History {
public:
    // How far back the history reaches from the newest poll added.
    static constexpr LocalSeconds KeptSeconds = SecondsPerDay;

    // Adds one poll. The polls stay in time order: a poll earlier than the
    // newest (a clock set back) goes in at its place, after those of the same
    // second. Polls more than KeptSeconds before or after it are dropped.
    void Add(LocalSeconds time, const MilliReadings& readings);
    // A poll, at its time.
    void Add(const PollRecord& poll);

    // Takes every poll of earlier (read from the files while this one received
    // the live polls) into this history, in time order (earlier's first within
    // a second), and applies the limits of Add from the newest poll.
    void Merge(History&& earlier);

    std::size_t Size() const { return times_.size(); }
    bool Empty() const { return times_.empty(); }

    LocalSeconds TimeAt(std::size_t index) const { return times_[index]; }
    MilliDegrees ReadingAt(std::size_t index, int channel) const;

    // The index of the first poll at or after time (Size() when none is).
    std::size_t FirstAtOrAfter(LocalSeconds time) const;

    // Calls visit(time, reading) for channel's polls with index in [from, to),
    // in order: the fast way through many polls.
    template <class Visit>
    void ForEach(int channel, std::size_t from, std::size_t to, Visit visit) const {
        auto time = times_.begin() + static_cast<std::ptrdiff_t>(from);
        channels_[channel].ForEach(from, to,
                                   [&](MilliDegrees reading) { visit(*time++, reading); });
    }

    // The memory the stored polls take, in bytes: the readings' blocks and the
    // times' deque.
    std::size_t MemoryBytes() const;

private:
    void DropOutside(LocalSeconds around);
    // Moves the oldest poll of from to the end of this history.
    void TakeFront(History& from);

    std::deque<LocalSeconds> times_;
    std::array<PackedColumn, ChannelCount> channels_;
};

}  // namespace tarnix
