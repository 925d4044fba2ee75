// The A/D board control: chooses the board, owns its configuration block, reads
// all 128 channels in four configure-and-scan passes, and reinitialises the
// board once when a pass fails. Every problem is reported as one line; reads
// that fail poll after poll are reported when they start and when they end.
#pragma once

#include <cstdint>

#include "common/Incident.h"
#include "common/Reporter.h"
#include "device/BoardProtocol.h"
#include "device/ZelkorLibrary.h"
#include "measurement/Readings.h"

namespace tarnix {

// Board indexes the library hands out; all but the one in use are released.
constexpr std::int32_t BoardIndexCount = 32;
constexpr std::int32_t NoBoard = -1;

// What ReadAllChannels returns when asked to read without a board: no library
// call is made, and the caller must not take the zeroed words for a scan.
constexpr std::uint32_t ReadWithoutBoard = 0xFFFFFFFFu;

class BoardControl {
public:
    // The library and the reporter must outlive the board control.
    BoardControl(ZelkorLibrary& library, Reporter& reporter);

    BoardControl(const BoardControl&) = delete;
    BoardControl& operator=(const BoardControl&) = delete;

    // Puts the start values into the configuration block.
    void ResetConfig();

    // Start-up: loads the library, picks the first board, releases every other
    // index and sends the configuration block. Leaves BoardIndex at -1 when the
    // library is missing, no board is found or the board refuses the block.
    void Open();

    // Fills the 128 words in four passes of 32 channels. On a failed pass the
    // board is reinitialised once and that pass's error code is returned, so
    // the poll publishes no readings from this scan; 0 when all passes worked.
    // Of a run of polls whose reads fail, only the first reports its reading
    // line and "Reinitialized."; the first read that works reports the end.
    std::uint32_t ReadAllChannels(ScanWords& words);

    // The board in use, or -1 (NoBoard).
    std::int32_t BoardIndex() const { return boardIndex_; }
    const ConfigBlock& Config() const { return config_; }

private:
    // Picks the first board, releases every other index and sends it the block
    // as it stands: what start-up and the recovery after a failed pass share.
    void PickAndConfigure();
    void ReleaseOtherBoards();
    void Configure();

    ZelkorLibrary& library_;
    Reporter& reporter_;
    Incident readErrors_;
    std::int32_t boardIndex_ = NoBoard;
    ConfigBlock config_;
};

}  // namespace tarnix
