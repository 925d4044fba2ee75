#include "history/PackedColumn.h"

namespace tarnix {

namespace {

// The 24-bit pattern NoMilliDegrees is stored as: the one value below
// -MaxStoredMilliDegrees.
constexpr std::uint32_t NoReadingPattern = 0x800000;

// What the heap keeps beside each block it hands out, about.
constexpr std::size_t BytesBesideABlock = 2 * sizeof(void*);

}  // namespace

MilliDegrees PackedColumn::Unpack(const std::uint8_t* bytes) {
    const std::uint32_t bits = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
    if (bits == NoReadingPattern) {
        return NoMilliDegrees;
    }
    // Sign-extends the 24-bit two's complement.
    return static_cast<MilliDegrees>(bits ^ 0x800000) - 0x800000;
}

void PackedColumn::Pack(MilliDegrees reading, std::uint8_t* bytes) {
    std::uint32_t bits = NoReadingPattern;
    if (reading >= -MaxStoredMilliDegrees && reading <= MaxStoredMilliDegrees) {
        bits = static_cast<std::uint32_t>(reading) & 0xFFFFFF;
    }
    bytes[0] = static_cast<std::uint8_t>(bits);
    bytes[1] = static_cast<std::uint8_t>(bits >> 8);
    bytes[2] = static_cast<std::uint8_t>(bits >> 16);
}

const std::uint8_t* PackedColumn::Bytes(std::size_t index) const {
    const std::size_t slot = first_ + index;
    return &(*blocks_[slot / BlockReadings])[3 * (slot % BlockReadings)];
}

std::uint8_t* PackedColumn::Bytes(std::size_t index) {
    const std::size_t slot = first_ + index;
    return &(*blocks_[slot / BlockReadings])[3 * (slot % BlockReadings)];
}

void PackedColumn::PushBack(MilliDegrees reading) {
    if ((first_ + size_) / BlockReadings == blocks_.size()) {
        blocks_.push_back(std::make_unique<Block>());
    }
    ++size_;
    Pack(reading, Bytes(size_ - 1));
}

void PackedColumn::Insert(std::size_t index, MilliDegrees reading) {
    if (index == size_) {
        PushBack(reading);
        return;
    }
    PushBack(At(size_ - 1));
    for (std::size_t k = size_ - 2; k > index; --k) {
        const std::uint8_t* before = Bytes(k - 1);
        std::uint8_t* at = Bytes(k);
        at[0] = before[0];
        at[1] = before[1];
        at[2] = before[2];
    }
    Pack(reading, Bytes(index));
}

void PackedColumn::PopFront() {
    --size_;
    if (size_ == 0) {
        blocks_.clear();
        first_ = 0;
    } else if (++first_ == BlockReadings) {
        blocks_.erase(blocks_.begin());
        first_ = 0;
    }
}

void PackedColumn::PopBack() {
    --size_;
    if (size_ == 0) {
        blocks_.clear();
        first_ = 0;
    } else if ((first_ + size_) % BlockReadings == 0) {
        blocks_.pop_back();  // its one reading was the last
    }
}

std::size_t PackedColumn::MemoryBytes() const {
    return blocks_.size() * (sizeof(Block) + BytesBesideABlock) +
           blocks_.capacity() * sizeof(blocks_[0]);
}

}  // namespace tarnix
