#include "history/History.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "measurement/FormatReading.h"

namespace tarnix {

namespace {

// The 24-bit pattern NoMilliDegrees is stored as: the one value below
// -MaxStoredMilliDegrees.
constexpr std::uint32_t NoReadingPattern = 0x800000;

// The standard library keeps a deque in blocks of this many bytes (libstdc++'s
// choice; elements of up to 512 bytes share a block), found through a map of
// block pointers; the heap keeps about two pointers' worth of bookkeeping
// beside each block.
constexpr std::size_t DequeBlockBytes = 512;
constexpr std::size_t BytesBesideABlock = 3 * sizeof(void*);

template <class T>
std::size_t DequeBytes(const std::deque<T>& deque) {
    constexpr std::size_t perBlock = sizeof(T) < DequeBlockBytes ? DequeBlockBytes / sizeof(T) : 1;
    // The first and the last block may each be partly used.
    const std::size_t blocks = (deque.size() + perBlock - 1) / perBlock + 1;
    return blocks * (DequeBlockBytes + BytesBesideABlock);
}

}  // namespace

MilliDegrees ToMilliDegrees(double reading) {
    // Tested before rounding: far beyond the stored range, and NoReading,
    // NaN and the infinities, all fail it.
    if (!(std::fabs(reading) < 1e7)) {
        return NoMilliDegrees;
    }
    const std::int64_t thousandths = ShownThousandths(reading);
    if (thousandths < -MaxStoredMilliDegrees || thousandths > MaxStoredMilliDegrees) {
        return NoMilliDegrees;
    }
    return static_cast<MilliDegrees>(thousandths);
}

double FromMilliDegrees(MilliDegrees reading) {
    // Division by 1000 gives the double nearest the decimal value, whose 15
    // significant digits are that value exactly.
    return reading == NoMilliDegrees ? NoReading : reading / 1000.0;
}

MilliDegrees History::ReadingAt(std::size_t index, int channel) const {
    return Unpack(channels_[channel][index]);
}

History::Packed History::Pack(MilliDegrees reading) {
    std::uint32_t bits = NoReadingPattern;
    if (reading >= -MaxStoredMilliDegrees && reading <= MaxStoredMilliDegrees) {
        bits = static_cast<std::uint32_t>(reading) & 0xFFFFFF;
    }
    return {{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
             static_cast<std::uint8_t>(bits >> 16)}};
}

MilliDegrees History::Unpack(Packed packed) {
    const std::uint32_t bits = packed.bytes[0] | packed.bytes[1] << 8 | packed.bytes[2] << 16;
    if (bits == NoReadingPattern) {
        return NoMilliDegrees;
    }
    // Sign-extends the 24-bit two's complement.
    return static_cast<MilliDegrees>(bits ^ 0x800000) - 0x800000;
}

void History::Add(LocalSeconds time, const Readings& readings) {
    MilliReadings milli;
    for (int c = 0; c < ChannelCount; ++c) {
        milli[c] = ToMilliDegrees(readings[c]);
    }
    Add(time, milli);
}

void History::Add(LocalSeconds time, const MilliReadings& readings) {
    if (times_.empty() || time >= times_.back()) {
        times_.push_back(time);
        for (int c = 0; c < ChannelCount; ++c) {
            channels_[c].push_back(Pack(readings[c]));
        }
    } else {
        // The clock was set back: the poll goes after those of its second.
        const auto at = std::upper_bound(times_.begin(), times_.end(), time);
        const std::ptrdiff_t index = at - times_.begin();
        times_.insert(at, time);
        for (int c = 0; c < ChannelCount; ++c) {
            channels_[c].insert(channels_[c].begin() + index, Pack(readings[c]));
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
        channels_[c].push_back(from.channels_[c].front());
        from.channels_[c].pop_front();
    }
}

void History::DropOutside(LocalSeconds around) {
    while (!times_.empty() && times_.front() < around - KeptSeconds) {
        times_.pop_front();
        for (auto& channel : channels_) {
            channel.pop_front();
        }
    }
    while (!times_.empty() && times_.back() > around + KeptSeconds) {
        times_.pop_back();
        for (auto& channel : channels_) {
            channel.pop_back();
        }
    }
}

std::size_t History::FirstAtOrAfter(LocalSeconds time) const {
    return static_cast<std::size_t>(std::lower_bound(times_.begin(), times_.end(), time) -
                                    times_.begin());
}

std::size_t History::MemoryBytes() const {
    std::size_t bytes = DequeBytes(times_);
    for (const auto& channel : channels_) {
        bytes += DequeBytes(channel);
    }
    return bytes;
}

}  // namespace tarnix
