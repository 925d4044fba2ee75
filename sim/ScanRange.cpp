/*
 * Rebuilds a scan's first and last channels from two split bytes: 0xF0 and 0x10 give channels 0 to
 * 31.
 */
#include "ScanRange.h"

namespace tarnix::sim {

std::optional<ScanRange> SelectedScanRange(const std::uint8_t* block) {
    const int low = block[18];
    const int high = block[20];
    const ScanRange range{(low & 0x0F) | (high & 0x0F) << 4, low >> 4 | (high >> 4) << 4};
    if (range.first > range.last || range.last >= BoardChannels) {
        return std::nullopt;
    }
    return range;
}

}  // namespace tarnix::sim
