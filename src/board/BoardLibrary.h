// The board maker's library as the board control calls it: its five calls,
// typed. In Tarnix the library runs in a host program of its own and
// BoardHostProcess carries each call there; in that host ZelkorDll makes the
// call on Zelkor.dll itself. The tests' fakes implement it too.
#pragma once

#include <cstdint>

#include "board/BoardProtocol.h"
#include "measurement/Readings.h"

namespace tarnix {

// What PickBoard gives when no board was found.
constexpr std::int32_t NoBoard = -1;

// What each call of a lost library answers, PickBoard and Load aside: the
// call did not reach the library.
constexpr std::uint32_t CallNotMade = 0xFFFFFFFEu;

class BoardLibrary {
public:
    virtual ~BoardLibrary() = default;

    // Makes the five calls available. False when they are not, after reporting
    // what is missing. Called before the first call.
    virtual bool Load() = 0;

    // Re-enumerates the attached boards.
    virtual std::uint32_t RescanBoards() = 0;
    // With -2: the index of the first board found, or NoBoard.
    virtual std::int32_t PickBoard(std::int32_t which) = 0;
    // Sends the configuration block. 0 on success, else the library's error
    // code.
    virtual std::uint32_t WriteSetup(std::int32_t index, const ConfigBlock& block) = 0;
    // Reads one scan of the channel range the last block selected into words,
    // each channel at its own position; the other words keep what they hold.
    // 0 on success, else the library's error code.
    virtual std::uint32_t ReadScan(std::int32_t index, ScanWords& words) = 0;
    // Releases an index, whether or not a board sits there.
    virtual std::uint32_t ReleaseBoard(std::int32_t index) = 0;

    // A library in another process is lost when that process fails: from then
    // on no call reaches it (Load gives false, PickBoard NoBoard, the others
    // CallNotMade) until it is started again. Whoever made the calls leaves
    // what they were doing unsaid; the loss is its owner's to tell.
    virtual bool Lost() const { return false; }
};

}  // namespace tarnix
