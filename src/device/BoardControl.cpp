#include "device/BoardControl.h"

#include <string>

#include "app/EventLog.h"

namespace tarnix {

namespace {

// Bytes 18 and 20 select the scanned channels: the low and the high nibbles of
// the start channel (low nibble of each byte) and of the end channel (high
// nibble of each byte).
constexpr int ScanRangeLowByte = 18;
constexpr int ScanRangeHighByte = 20;
constexpr int Passes = 4;

const std::string HotplugAdvice = "please hotplug the device and then restart Tarnix";

}  // namespace

ADConfigBlock InitialADConfig() {
    ADConfigBlock block;
    for (int group = 0; group < 16; ++group) {
        block[group] = 7;  // ±1 V, the range CountsToMillivolts assumes
    }
    block[1] = 2;  // 0–5 V for channels 8 … 15, the LM335 on channel 8
    block[16] = 0;
    block[17] = 0x14;
    block[ScanRangeLowByte] = 0xF0;  // channels 0 …
    block[19] = 1;
    block[ScanRangeHighByte] = 0x70;  // … 127
    return block;
}

BoardControl::BoardControl(ZelkorLibrary& library)
    : library_(library), adConfig_(InitialADConfig()) {}

void BoardControl::InitADConfig() {
    adConfig_ = InitialADConfig();
}

void BoardControl::CloseOtherDevices() {
    // A board left picked by an earlier run stays claimed until released, so
    // every other index goes, whether or not a board sits there.
    for (std::int32_t index = 0; index < BoardIndexCount; ++index) {
        if (index != deviceIndex_) {
            library_.Zelkor_ReleaseBoard(index);
        }
    }
}

void BoardControl::ConfigureAD() {
    std::uint32_t size = ADConfigSize;
    const std::uint32_t r = library_.Zelkor_WriteAdcSetup(deviceIndex_, adConfig_.data(), &size);
    if (r != 0) {
        AddLogMessage("Error " + std::to_string(r) + " configuring A/D; " + HotplugAdvice + ".");
        library_.Zelkor_ReleaseBoard(deviceIndex_);
        deviceIndex_ = NoDevice;
    }
}

void BoardControl::OpenDevice() {
    if (!library_.Load()) {
        deviceIndex_ = NoDevice;
        return;
    }
    deviceIndex_ = library_.Zelkor_PickBoard(-2);
    CloseOtherDevices();
    if (deviceIndex_ != NoDevice) {
        ConfigureAD();
    }
}

std::uint32_t BoardControl::ReadAllChannels(ScanWords& words) {
    words.fill(0);
    if (deviceIndex_ == NoDevice) {
        return ReadWithoutBoard;
    }
    std::uint32_t size = ADConfigSize;
    std::uint32_t r = 0;
    for (int pass = 0; pass < Passes && r == 0; ++pass) {
        // Channels 32·pass … 32·pass + 31: start and end share their low
        // nibbles (0 and 15) and differ in the high ones (2·pass, 2·pass + 1).
        adConfig_[ScanRangeLowByte] = 0xF0;
        adConfig_[ScanRangeHighByte] = static_cast<std::uint8_t>(16 + 34 * pass);
        r = library_.Zelkor_WriteAdcSetup(deviceIndex_, adConfig_.data(), &size);
        if (r == 0) {
            r = library_.Zelkor_ReadAdcScan(deviceIndex_, words.data());
        }
    }
    if (r == 0) {
        return 0;
    }

    AddLogMessage("Error " + std::to_string(r) + " reading A/D; reinitializing...");
    library_.Zelkor_ReleaseBoard(deviceIndex_);
    library_.Zelkor_RescanBoards();
    deviceIndex_ = library_.Zelkor_PickBoard(-2);
    CloseOtherDevices();
    // The block goes out as the failed pass left it; the next poll's passes
    // set the range again.
    if (deviceIndex_ != NoDevice) {
        ConfigureAD();
    }
    if (deviceIndex_ == NoDevice) {
        AddLogMessage("Failed to reinitialize, " + HotplugAdvice + ".");
    } else {
        AddLogMessage("Reinitialized.");
    }
    return r;
}

}  // namespace tarnix
