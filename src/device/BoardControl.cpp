#include "device/BoardControl.h"

#include <algorithm>
#include <string>

namespace tarnix {

namespace {

// Zelkor_PickBoard's argument for "the first board found".
constexpr std::int32_t FirstBoardFound = -2;

const std::string HotplugAdvice = "please hotplug the device and then restart Tarnix";

}  // namespace

BoardControl::BoardControl(ZelkorLibrary& library, Reporter& reporter)
    : library_(library),
      reporter_(reporter),
      config_(InitialConfigBlock()),
      scanBuffer_(ScanBufferWords) {}

void BoardControl::ResetConfig() {
    config_ = InitialConfigBlock();
}

void BoardControl::ReleaseOtherBoards() {
    // A board left picked by an earlier run stays claimed until released, so
    // every other index goes, whether or not a board sits there.
    for (std::int32_t index = 0; index < BoardIndexCount; ++index) {
        if (index != boardIndex_) {
            library_.Zelkor_ReleaseBoard(index);
        }
    }
}

void BoardControl::Configure() {
    std::uint32_t size = ConfigBlockSize;
    const std::uint32_t r = library_.Zelkor_WriteAdcSetup(boardIndex_, config_.data(), &size);
    if (r != 0) {
        reporter_.Report("Error " + std::to_string(r) + " configuring A/D; " + HotplugAdvice + ".");
        library_.Zelkor_ReleaseBoard(boardIndex_);
        boardIndex_ = NoBoard;
    }
}

void BoardControl::PickAndConfigure() {
    boardIndex_ = library_.Zelkor_PickBoard(FirstBoardFound);
    ReleaseOtherBoards();
    if (boardIndex_ != NoBoard) {
        Configure();
    }
}

void BoardControl::Open() {
    if (!library_.Load()) {
        boardIndex_ = NoBoard;
        return;
    }
    PickAndConfigure();
}

std::uint32_t BoardControl::ReadAllChannels(ScanWords& words) {
    if (boardIndex_ == NoBoard) {
        words.fill(0);
        return ReadWithoutBoard;
    }
    std::fill_n(scanBuffer_.begin(), ScanWordCount, std::uint16_t{0});
    std::uint32_t size = ConfigBlockSize;
    std::uint32_t r = 0;
    for (int pass = 0; pass < ScanPasses && r == 0; ++pass) {
        const int first = PassFirstChannel(pass);
        const int last = PassLastChannel(pass);
        config_[ScanRangeLowByte] = ScanRangeLow(first, last);
        config_[ScanRangeHighByte] = ScanRangeHigh(first, last);
        r = library_.Zelkor_WriteAdcSetup(boardIndex_, config_.data(), &size);
        if (r == 0) {
            r = library_.Zelkor_ReadAdcScan(boardIndex_, scanBuffer_.data());
        }
    }
    std::copy_n(scanBuffer_.begin(), ScanWordCount, words.begin());
    if (r == 0) {
        return 0;
    }

    reporter_.Report("Error " + std::to_string(r) + " reading A/D; reinitializing...");
    library_.Zelkor_ReleaseBoard(boardIndex_);
    library_.Zelkor_RescanBoards();
    // The block goes out as the failed pass left it; the next poll's passes
    // set the range again.
    PickAndConfigure();
    reporter_.Report(boardIndex_ == NoBoard ? "Failed to reinitialize, " + HotplugAdvice + "."
                                            : "Reinitialized.");
    return r;
}

}  // namespace tarnix
