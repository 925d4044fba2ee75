#include "ScanRange.h"

#include <gtest/gtest.h>

#include <array>

namespace tarnix::sim {
namespace {

TEST(ScanRange, Bytes18And20SelectTheChannels) {
    struct Case {
        std::uint8_t byte18;
        std::uint8_t byte20;
        std::optional<ScanRange> range;
    };
    const Case cases[] = {
        {0xF0, 0x70, ScanRange{0, 127}},  // the start block
        {0xF0, 0x10, ScanRange{0, 31}},   // the four passes
        {0xF0, 0x32, ScanRange{32, 63}},  {0xF0, 0x54, ScanRange{64, 95}},
        {0xF0, 0x76, ScanRange{96, 127}}, {0x88, 0x00, ScanRange{8, 8}},  // one channel
        {0x5A, 0x43, ScanRange{58, 69}},                                  // start 0x3A, end 0x45
        {0x0F, 0x00, std::nullopt},                                       // end before start
        {0xF0, 0x80, std::nullopt},                                       // end past 127
        {0xFF, 0xFF, std::nullopt},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, ConfigBlockSize> block{};
        block[18] = c.byte18;
        block[20] = c.byte20;
        const auto range = SelectedScanRange(block.data());
        EXPECT_EQ(range.has_value(), c.range.has_value())
            << std::hex << int{c.byte18} << " " << int{c.byte20};
        if (range && c.range) {
            EXPECT_EQ(range->first, c.range->first);
            EXPECT_EQ(range->last, c.range->last);
        }
    }
}

}  // namespace
}  // namespace tarnix::sim
