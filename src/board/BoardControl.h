// The A/D board control: chooses the board, owns its configuration block, reads
// all 128 channels in four configure-and-scan passes, reinitialises the board
// once when a pass fails, and while it has no board looks for one again: soon
// after a loss, then at a slowing pace up to once a minute. A library lost
// midway (its host failed) ends what the board control was doing without a
// word; the board is opened again once the host is back. Every problem is
// reported as one line; reads that fail poll after poll are reported when they
// start and when they end, and a board that comes and goes (a loose cable) as
// one incident, not once per dropout.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "board/BoardLibrary.h"
#include "board/BoardProtocol.h"
#include "common/BackOff.h"
#include "common/Incident.h"
#include "common/Reporter.h"
#include "measurement/Readings.h"

namespace tarnix {

// Board indexes the library hands out; all but the one in use are released.
constexpr std::int32_t BoardIndexCount = 32;

// What ReadAllChannels returns when asked to read without a board: no library
// call is made, and the caller must not take the zeroed words for a scan.
constexpr std::uint32_t ReadWithoutBoard = 0xFFFFFFFFu;

// How long a board control without a board waits after its last look before
// it looks again: after a loss 2, 4, 8, 16 and 32 s, from then on (and when
// no board or no library was there at start-up) a minute.
constexpr std::chrono::milliseconds LookSteps[] = {
    std::chrono::milliseconds{2000},  std::chrono::milliseconds{4000},
    std::chrono::milliseconds{8000},  std::chrono::milliseconds{16000},
    std::chrono::milliseconds{32000}, std::chrono::milliseconds{60000}};

// How long a board found again must stay before its next dropout counts as a
// new incident.
constexpr std::chrono::milliseconds SteadyAfter{60000};

class BoardControl {
public:
    // The library and the reporter must outlive the board control.
    BoardControl(BoardLibrary& library, Reporter& reporter);

    BoardControl(const BoardControl&) = delete;
    BoardControl& operator=(const BoardControl&) = delete;

    // Times (now) are on a clock that only moves forward, in milliseconds from
    // any start: the wall clock may be set back or forward meanwhile.

    // Start-up: loads the library, picks the first board, releases every other
    // index and sends the configuration block. Leaves BoardIndex at -1 when the
    // library is missing, no board is found or the board refuses the block.
    void Open(std::chrono::milliseconds now);

    // Fills the 128 words in four passes of 32 channels. On a failed pass the
    // board is reinitialised once and that pass's error code is returned, so
    // the poll publishes no readings from this scan; 0 when all passes worked.
    // Of a run of polls whose reads fail, only the first reports its reading
    // line and "Reinitialized."; the first read that works reports the end.
    std::uint32_t ReadAllChannels(ScanWords& words, std::chrono::milliseconds now);

    // Without a board (none at start-up, a refused block, a failed recovery):
    // once the wait of the look's step has passed since the last look,
    // rescans, picks the first board, releases every other index and sends it
    // the block. A board found is reported in one line; a look that finds none,
    // or a board that refuses the block again, adds none, so that a board left
    // unplugged for a weekend does not fill the event log. Without the
    // library, loads it again each minute; a library that loads now is used
    // as at start-up.
    void LookAgainIfDue(std::chrono::milliseconds now);

    // One poll's part: a lost board is looked for first when it is time, and
    // one found is read at once, its readings starting with this poll. The
    // scan, or none without a board or when a pass failed (the partly filled
    // scan shows nothing).
    std::optional<ScanWords> PollScan(std::chrono::milliseconds now);

    // The board in use, or -1 (NoBoard).
    std::int32_t BoardIndex() const { return boardIndex_; }
    const ConfigBlock& Config() const { return config_; }

private:
    // Picks the first board, releases every other index and sends it the block
    // as it stands: what start-up, the recovery after a failed pass and the
    // look for a lost board share. The error code with which the board refused
    // the block (it is then released, and no board is in use), else 0.
    std::uint32_t PickAndConfigure();
    void ReleaseOtherBoards();
    std::uint32_t Configure();
    void ReportRefusedConfiguration(std::uint32_t code);
    // A board found again after a loss less than SteadyAfter ago: its
    // dropouts are counted, not reported.
    bool ComingAndGoing(std::chrono::milliseconds now) const;

    BoardLibrary& library_;
    Reporter& reporter_;
    Incident readErrors_;
    std::int32_t boardIndex_ = NoBoard;
    ConfigBlock config_;
    bool libraryLoaded_ = false;
    // When start-up, a recovery or a look last looked for a board.
    std::optional<std::chrono::milliseconds> lastLook_;
    // The wait before the next look: its steps from a loss on, else the last.
    BackOff looks_{LookSteps};
    // When a look last found the board after a loss, while it has not yet
    // stayed SteadyAfter; and its dropouts since.
    std::optional<std::chrono::milliseconds> foundAt_;
    std::int64_t quietDropouts_ = 0;
};

}  // namespace tarnix
