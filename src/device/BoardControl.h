// The A/D board control: chooses the board, owns its configuration block, reads
// all 128 channels in four configure-and-scan passes, and reinitialises the
// board once when a pass fails. Every problem becomes an event-log line.
#pragma once

#include <array>
#include <cstdint>

#include "device/ZelkorLibrary.h"
#include "measurement/Readings.h"

namespace tarnix {

constexpr int ADConfigSize = 21;
using ADConfigBlock = std::array<std::uint8_t, ADConfigSize>;

// Board indexes the library hands out; all but the one in use are released.
constexpr std::int32_t BoardIndexCount = 32;
constexpr std::int32_t NoDevice = -1;

// What ReadAllChannels returns when asked to read without a board: no library
// call is made, and the caller must not take the zeroed words for a scan.
constexpr std::uint32_t ReadWithoutBoard = 0xFFFFFFFFu;

// The configuration block every run starts from: range codes for the sixteen
// groups of eight channels (±1 V for thermocouples, 0–5 V for the group of the
// cold-junction sensor), then the scan of channels 0 … 127.
ADConfigBlock InitialADConfig();

class BoardControl {
public:
    // The library must outlive the board control.
    explicit BoardControl(ZelkorLibrary& library);

    BoardControl(const BoardControl&) = delete;
    BoardControl& operator=(const BoardControl&) = delete;

    // Puts the start values into the configuration block.
    void InitADConfig();

    // Start-up: loads the library, picks the first board, releases every other
    // index and sends the configuration block. Leaves DeviceIndex at -1 when the
    // library is missing, no board is found or the board refuses the block.
    void OpenDevice();

    // Fills the 128 words in four passes of 32 channels. On a failed pass the
    // board is reinitialised once and that pass's error code is returned, so
    // the poll publishes no readings from this scan; 0 when all passes worked.
    std::uint32_t ReadAllChannels(ScanWords& words);

    // The board in use, or -1 (NoDevice).
    std::int32_t DeviceIndex() const { return deviceIndex_; }
    const ADConfigBlock& ADConfig() const { return adConfig_; }

private:
    void CloseOtherDevices();
    void ConfigureAD();

    ZelkorLibrary& library_;
    std::int32_t deviceIndex_ = NoDevice;
    ADConfigBlock adConfig_;
};

}  // namespace tarnix
