// The A/D board control: chooses the board, owns its configuration block, reads
// all 128 channels in four configure-and-scan passes, and reinitialises the
// board once when a pass fails. Every problem is reported as one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The words of the buffer a scan goes into: the 128 the library is given and
// ample room behind them for a library that writes past its end.
constexpr std::size_t ScanBufferWords = 32768;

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
    // Whatever the library writes past the 128 words is ignored.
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
    std::int32_t boardIndex_ = NoBoard;
    ConfigBlock config_;
    // On the heap, apart from everything else the program keeps: a library
    // that scans past the 128 words writes into spare room, not into the
    // poll's stack or the board control's state.
    std::vector<std::uint16_t> scanBuffer_;
};

}  // namespace tarnix
