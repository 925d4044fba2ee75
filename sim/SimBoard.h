// The simulated board behind the five library calls: one board at the index the
// script gives (before and after a rescan), unplugged and plugged in again at
// the script's times, the scripted failures, channels pinned by the script or
// read from the demo board, and one trace line per call. A call the real board
// would refuse returns an error code and changes nothing; no input makes it
// misbehave.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ScanRange.h"
#include "SimScript.h"

namespace tarnix::sim {

// The simulated board's error codes, borrowed from the system's error numbers.
constexpr std::uint32_t ErrorInvalidHandle = 6;          // no board picked at that index
constexpr std::uint32_t ErrorNotReady = 21;              // a scan before any configuration
constexpr std::uint32_t ErrorInvalidParameter = 87;      // null pointer, wrong size, bad range
constexpr std::uint32_t ErrorDeviceNotConnected = 1167;  // the board is unplugged
constexpr std::uint32_t ErrorBadConfiguration = 1610;    // the script has a fault

class SimBoard {
public:
    // Receives each trace line, without a line break.
    using Trace = std::function<void(const std::string& line)>;
    // Seconds since the board started, for the demo's drifting temperatures.
    using Clock = std::function<double()>;

    // Traces the script's faults at once, one line each.
    SimBoard(SimScript script, Trace trace, Clock clock);

    std::uint32_t RescanBoards();
    std::int32_t PickBoard(std::int32_t which);
    std::uint32_t WriteAdcSetup(std::int32_t index, const std::uint8_t* config,
                                const std::uint32_t* size);
    std::uint32_t ReadAdcScan(std::int32_t index, std::uint16_t* words);
    std::uint32_t ReleaseBoard(std::int32_t index);

private:
    // Unplugging the board, even between two calls, forgets its place in the
    // library's list, the index picked and the block; plugged in again, it
    // shows after the next rescan.
    void FollowPlug();

    SimScript script_;
    Trace trace_;
    Clock clock_;
    std::int32_t present_;            // where the board sits now, or NoBoard
    std::int32_t picked_ = NoBoard;   // the index picked and not released since
    std::optional<ScanRange> range_;  // from the last accepted block
    bool unplugged_ = false;
    double lastCall_ = 0;  // by clock_
    std::uint64_t setupCalls_ = 0;
    std::uint64_t scanCalls_ = 0;
};

}  // namespace tarnix::sim
