// One channel's readings in the history, in time order, 3 bytes each, kept in
// blocks of a fixed size that the column allocates itself: the memory a
// reading takes is the same whatever standard library the program is built
// with (a deque of 3-byte elements takes more than twice that with some).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "measurement/MilliDegrees.h"

namespace tarnix {

class PackedColumn {
public:
    // Readings per block: 3 KiB blocks, of which at most two stand partly used.
    static constexpr std::size_t BlockReadings = 1024;

    std::size_t Size() const { return size_; }

    // Readings beyond ±MaxStoredMilliDegrees are kept as NoMilliDegrees.
    MilliDegrees At(std::size_t index) const { return Unpack(Bytes(index)); }
    void PushBack(MilliDegrees reading);
    // Puts reading at index, moving the readings from there on one place up.
    void Insert(std::size_t index, MilliDegrees reading);
    void PopFront();
    void PopBack();

    // Calls visit(reading) for the readings with index in [from, to), in order.
    template <class Visit>
    void ForEach(std::size_t from, std::size_t to, Visit visit) const {
        for (std::size_t slot = first_ + from; slot < first_ + to; ++slot) {
            visit(Unpack(&(*blocks_[slot / BlockReadings])[3 * (slot % BlockReadings)]));
        }
    }

    // The blocks, their pointers and the heap's bookkeeping beside each block.
    std::size_t MemoryBytes() const;

private:
    using Block = std::array<std::uint8_t, 3 * BlockReadings>;

    static MilliDegrees Unpack(const std::uint8_t* bytes);
    static void Pack(MilliDegrees reading, std::uint8_t* bytes);
    const std::uint8_t* Bytes(std::size_t index) const;
    std::uint8_t* Bytes(std::size_t index);

    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t first_ = 0;  // the first reading's place in the first block
    std::size_t size_ = 0;
};

}  // namespace tarnix
