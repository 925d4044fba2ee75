// Which channels a configuration block makes the board scan: bytes 18 and 20
// hold the start channel's low and high nibbles in their low halves and the end
// channel's in their high halves.
#pragma once

#include <cstdint>
#include <optional>

namespace tarnix::sim {

constexpr int ConfigBlockSize = 21;
constexpr int BoardChannels = 128;

struct ScanRange {
    int first = 0;
    int last = 0;
    friend bool operator==(const ScanRange&, const ScanRange&) = default;
};

// The channels bytes 18 and 20 of the 21-byte block select, or nothing when
// they name a channel past 127 or an end before the start.
std::optional<ScanRange> SelectedScanRange(const std::uint8_t* block);

}  // namespace tarnix::sim
