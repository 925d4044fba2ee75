// The board's configuration block and the four passes that read all 128
// channels: what each byte the program sets selects, named once.
#pragma once

#include <array>
#include <cstdint>

namespace tarnix {

// The block Zelkor_WriteAdcSetup takes, in bytes.
constexpr int ConfigBlockSize = 21;
using ConfigBlock = std::array<std::uint8_t, ConfigBlockSize>;

// Bytes 0 … 15: one input range code per group of eight channels (byte g for
// channels 8·g … 8·g + 7).
constexpr int RangeGroupCount = 16;
// ±1 V over the 16 bits: the thermocouple groups (CountsToMillivolts).
constexpr std::uint8_t ThermocoupleRange = 7;
// 0–5 V: the group of channels 8 … 15, where the LM335 sits (CountsToKelvin).
constexpr int ColdJunctionGroup = 1;
constexpr std::uint8_t ColdJunctionRange = 2;

// Bytes 16, 17 and 19 keep the values the board has always been sent; what
// they select is the board's own business.
constexpr int SetupByte16 = 16;
constexpr int SetupByte17 = 17;
constexpr int SetupByte19 = 19;
constexpr std::uint8_t SetupByte16Value = 0x00;
constexpr std::uint8_t SetupByte17Value = 0x14;
constexpr std::uint8_t SetupByte19Value = 0x01;

// Bytes 18 and 20 select the scanned channels: byte 18 holds the low nibbles
// of the start channel (low half) and of the end channel (high half), byte 20
// their high nibbles in the same places.
constexpr int ScanRangeLowByte = 18;
constexpr int ScanRangeHighByte = 20;

// The range byte pair for channels first … last (0 … 127).
constexpr std::uint8_t ScanRangeLow(int first, int last) {
    return static_cast<std::uint8_t>((last & 0x0F) << 4 | (first & 0x0F));
}
constexpr std::uint8_t ScanRangeHigh(int first, int last) {
    return static_cast<std::uint8_t>((last >> 4) << 4 | (first >> 4));
}

// A scan reads 32 channels at most, so four passes of 32 fill the 128 words:
// pass p reads channels 32·p … 32·p + 31.
constexpr int ScanPasses = 4;
constexpr int ChannelsPerPass = 32;
constexpr int PassFirstChannel(int pass) {
    return ChannelsPerPass * pass;
}
constexpr int PassLastChannel(int pass) {
    return ChannelsPerPass * pass + ChannelsPerPass - 1;
}

static_assert(ScanRangeLow(0, 127) == 0xF0 && ScanRangeHigh(0, 127) == 0x70);
static_assert(ScanRangeLow(PassFirstChannel(2), PassLastChannel(2)) == 0xF0 &&
              ScanRangeHigh(PassFirstChannel(2), PassLastChannel(2)) == 0x54);

// The block every run starts from: ±1 V for the thermocouples, 0–5 V for the
// cold-junction group, and the scan of channels 0 … 127.
constexpr ConfigBlock InitialConfigBlock() {
    ConfigBlock block{};
    for (int group = 0; group < RangeGroupCount; ++group) {
        block[group] = ThermocoupleRange;
    }
    block[ColdJunctionGroup] = ColdJunctionRange;
    block[SetupByte16] = SetupByte16Value;
    block[SetupByte17] = SetupByte17Value;
    block[ScanRangeLowByte] = ScanRangeLow(0, 127);
    block[SetupByte19] = SetupByte19Value;
    block[ScanRangeHighByte] = ScanRangeHigh(0, 127);
    return block;
}

}  // namespace tarnix
