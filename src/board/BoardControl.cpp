#include "board/BoardControl.h"

#include <string>

namespace tarnix {

namespace {

// PickBoard's argument for "the first board found".
constexpr std::int32_t FirstBoardFound = -2;

// A lost board is looked for again without a restart; replugging it is still
// what brings it back soonest after a fault of its own.
const std::string HotplugAdvice = "please hotplug the device; Tarnix keeps looking for it";

}  // namespace

BoardControl::BoardControl(BoardLibrary& library, Reporter& reporter)
    : library_(library),
      reporter_(reporter),
      readErrors_(reporter),
      config_(InitialConfigBlock()) {}

void BoardControl::ReleaseOtherBoards() {
    // A board left picked by an earlier run stays claimed until released, so
    // every other index goes, whether or not a board sits there.
    for (std::int32_t index = 0; index < BoardIndexCount; ++index) {
        if (index != boardIndex_) {
            library_.ReleaseBoard(index);
        }
    }
}

std::uint32_t BoardControl::Configure() {
    const std::uint32_t r = library_.WriteSetup(boardIndex_, config_);
    if (r != 0) {
        library_.ReleaseBoard(boardIndex_);
        boardIndex_ = NoBoard;
    }
    return r;
}

std::uint32_t BoardControl::PickAndConfigure() {
    boardIndex_ = library_.PickBoard(FirstBoardFound);
    ReleaseOtherBoards();
    return boardIndex_ != NoBoard ? Configure() : 0;
}

void BoardControl::ReportRefusedConfiguration(std::uint32_t code) {
    reporter_.Report("Error " + std::to_string(code) + " configuring A/D; " + HotplugAdvice + ".");
}

void BoardControl::Open(std::chrono::milliseconds now) {
    boardIndex_ = NoBoard;
    lastLook_ = now;
    looks_.SkipToLast();
    libraryLoaded_ = library_.Load();
    if (!libraryLoaded_) {
        return;
    }
    const std::uint32_t refused = PickAndConfigure();
    if (refused != 0 && !library_.Lost()) {
        ReportRefusedConfiguration(refused);
    }
}

bool BoardControl::ComingAndGoing(std::chrono::milliseconds now) const {
    return foundAt_ && now - *foundAt_ < SteadyAfter;
}

std::uint32_t BoardControl::ReadAllChannels(ScanWords& words, std::chrono::milliseconds now) {
    if (boardIndex_ == NoBoard) {
        words.fill(0);
        return ReadWithoutBoard;
    }
    words.fill(0);
    std::uint32_t r = 0;
    for (int pass = 0; pass < ScanPasses && r == 0; ++pass) {
        const int first = PassFirstChannel(pass);
        const int last = PassLastChannel(pass);
        config_[ScanRangeLowByte] = ScanRangeLow(first, last);
        config_[ScanRangeHighByte] = ScanRangeHigh(first, last);
        r = library_.WriteSetup(boardIndex_, config_);
        if (r == 0) {
            r = library_.ReadScan(boardIndex_, words);
        }
    }
    if (library_.Lost()) {
        return r;
    }
    if (r == 0) {
        readErrors_.End(
            [](const std::string& polls) { return "A/D read errors ended after " + polls + "."; });
        if (foundAt_ && !ComingAndGoing(now)) {
            if (quietDropouts_ > 0) {
                reporter_.Report("The A/D board dropped out " + std::to_string(quietDropouts_) +
                                 " more times and has now stayed for a minute.");
            }
            foundAt_.reset();
            quietDropouts_ = 0;
        }
        return 0;
    }

    // A board that keeps dropping out is one incident, told when it starts
    // and when the board has stayed.
    const bool quiet = ComingAndGoing(now);
    if (quiet) {
        ++quietDropouts_;
    }
    // A board that fails every poll and comes back every time is told of once.
    const bool firstFailure = !quiet && readErrors_.Happened("Error " + std::to_string(r) +
                                                             " reading A/D; reinitializing...");
    lastLook_ = now;
    library_.ReleaseBoard(boardIndex_);
    library_.RescanBoards();
    // The block goes out as the failed pass left it; the next poll's passes
    // set the range again.
    const std::uint32_t refused = PickAndConfigure();
    if (library_.Lost()) {
        return r;
    }
    if (refused != 0 && !quiet) {
        ReportRefusedConfiguration(refused);
    }
    if (boardIndex_ == NoBoard) {
        looks_.Reset();
        // From here on the board is looked for, and finding it is reported.
        readErrors_.Supersede();
        if (!quiet) {
            reporter_.Report("Failed to reinitialize, " + HotplugAdvice + ".");
        }
    } else if (firstFailure) {
        reporter_.Report("Reinitialized.");
    }
    return r;
}

std::optional<ScanWords> BoardControl::PollScan(std::chrono::milliseconds now) {
    LookAgainIfDue(now);
    if (boardIndex_ == NoBoard) {
        return std::nullopt;
    }
    ScanWords words{};
    if (ReadAllChannels(words, now) != 0) {
        return std::nullopt;
    }
    return words;
}

void BoardControl::LookAgainIfDue(std::chrono::milliseconds now) {
    if (boardIndex_ != NoBoard || !lastLook_ || now - *lastLook_ < looks_.Wait()) {
        return;
    }
    lastLook_ = now;
    if (!libraryLoaded_) {
        libraryLoaded_ = library_.Load();
        if (!libraryLoaded_) {
            return;
        }
        // A library loaded now starts as at start-up, without a rescan.
    } else {
        library_.RescanBoards();
    }
    PickAndConfigure();
    if (library_.Lost()) {
        return;
    }
    if (boardIndex_ == NoBoard) {
        looks_.Failed();
        return;
    }
    looks_.SkipToLast();
    if (!ComingAndGoing(now)) {
        reporter_.Report("A/D board found; reinitialized.");
    }
    foundAt_ = now;
}

}  // namespace tarnix
