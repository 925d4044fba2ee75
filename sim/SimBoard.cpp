/*
 * Answers the library calls from a script and a little state: where the board sits, which index is
 * picked and the last accepted scan range. Calls catch up with the script's plug times before they
 * use that state, since time passes only between calls. A scan fills its buffer only after a pick
 * and an accepted setup. Unplugging undoes both, so a rescan, a pick and a setup must follow
 * before the next scan succeeds.
 */
#include "SimBoard.h"

#include <cstdio>
#include <utility>

#include "DemoBoard.h"

namespace tarnix::sim {

namespace {

constexpr std::int32_t FirstBoardFound = -2;

std::string Hex(const std::uint8_t* bytes, int count) {
    std::string text;
    char digits[3];
    for (int i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    return text;
}

// Returns 0 for a call without a scripted failure; the parser takes codes from 1 up, so 0 is free
// to mean that.
std::uint32_t ScriptedFailure(const std::map<std::uint64_t, std::uint32_t>& table,
                              std::uint64_t call) {
    const auto it = table.find(call);
    return it == table.end() ? 0 : it->second;
}

}  // namespace

SimBoard::SimBoard(SimScript script, Trace trace, Clock clock)
    : script_(std::move(script)), trace_(std::move(trace)), clock_(std::move(clock)) {
    for (const std::string& error : script_.errors) {
        trace_("Script error: " + error);
    }
    // A faulty script is not used: the board sits at index 0 and refuses every
    // configuration and scan, so that the program has something to report.
    present_ = script_.Ok() ? script_.board : 0;
    lastCall_ = clock_();
    if (script_.Ok() && script_.UnpluggedAt(lastCall_)) {
        unplugged_ = true;
        present_ = NoBoard;
    }
}

void SimBoard::FollowPlug() {
    if (!script_.Ok()) {
        return;
    }
    const double now = clock_();
    // Tests the whole stretch since the last call, not just this moment. With an unplugging from
    // 10 to 12 and calls at 9 and 15, the board is back at 15, yet its pick and range are gone.
    if (script_.UnpluggedDuring(lastCall_, now)) {
        present_ = NoBoard;
        picked_ = NoBoard;
        range_.reset();
    }
    unplugged_ = script_.UnpluggedAt(now);
    lastCall_ = now;
}

std::uint32_t SimBoard::RescanBoards() {
    trace_("RescanBoards");
    if (!script_.Ok()) {
        return ErrorBadConfiguration;
    }
    // Must come before present_ is set: an unplugging since the last call clears present_, which
    // would lose the board this rescan finds.
    FollowPlug();
    present_ = unplugged_ ? NoBoard : script_.BoardAfterRescan();
    if (picked_ != present_) {
        picked_ = NoBoard;
    }
    return 0;
}

std::int32_t SimBoard::PickBoard(std::int32_t which) {
    FollowPlug();
    // A pick that fails leaves the earlier pick in force.
    std::int32_t result = NoBoard;
    if (present_ != NoBoard && (which == FirstBoardFound || which == present_)) {
        result = present_;
        picked_ = present_;
    }
    trace_("PickBoard " + std::to_string(which) + " -> " + std::to_string(result));
    return result;
}

std::uint32_t SimBoard::WriteAdcSetup(std::int32_t index, const std::uint8_t* config,
                                      const std::uint32_t* size) {
    FollowPlug();
    // Refused calls count too, so a script's K is simply the K-th call of the run.
    const std::uint64_t call = ++setupCalls_;
    std::string block;
    std::uint32_t result = 0;
    if (config == nullptr) {
        block = "block null";
        result = ErrorInvalidParameter;
    } else if (size == nullptr) {
        block = "size null";
        result = ErrorInvalidParameter;
    } else if (*size != ConfigBlockSize) {
        // Only as many bytes as the caller vouches for may be read.
        block = "size " + std::to_string(*size);
        result = ErrorInvalidParameter;
    } else {
        block = Hex(config, ConfigBlockSize);
    }
    // The order decides which error wins: a faulty script, then a scripted failure, even over a
    // bad argument, then the argument errors found above, and last the board's state. config is
    // decoded only once its pointer and size have passed.
    if (!script_.Ok()) {
        result = ErrorBadConfiguration;
    } else if (const std::uint32_t scripted = ScriptedFailure(script_.failSetup, call)) {
        result = scripted;
    } else if (result == 0 && unplugged_) {
        result = ErrorDeviceNotConnected;
    } else if (result == 0 && (index == NoBoard || index != picked_)) {
        result = ErrorInvalidHandle;
    } else if (result == 0) {
        const std::optional<ScanRange> range = SelectedScanRange(config);
        if (range) {
            range_ = range;
        } else {
            result = ErrorInvalidParameter;
        }
    }
    trace_("WriteAdcSetup " + std::to_string(index) + " " + block + " -> " +
           std::to_string(result));
    return result;
}

std::uint32_t SimBoard::ReadAdcScan(std::int32_t index, std::uint16_t* words) {
    FollowPlug();
    const std::uint64_t call = ++scanCalls_;
    std::uint32_t result = 0;
    if (!script_.Ok()) {
        result = ErrorBadConfiguration;
    } else if (const std::uint32_t scripted = ScriptedFailure(script_.failScan, call)) {
        result = scripted;
    } else if (words == nullptr) {
        result = ErrorInvalidParameter;
    } else if (unplugged_) {
        result = ErrorDeviceNotConnected;
    } else if (index == NoBoard || index != picked_) {
        result = ErrorInvalidHandle;
    } else if (!range_) {
        result = ErrorNotReady;
    } else {
        // Read once, so that all channels of a scan belong to the same moment.
        const double seconds = clock_();
        // The terminals have the temperature the LM335's pinned word says;
        // a pinned open or shorted sensor leaves them where the demo has them.
        const auto& sensor = script_.words[ColdJunctionChannel];
        const double coldJunctionF = sensor && *sensor != 0 && *sensor != OpenChannelWord
                                         ? ColdJunctionOfWord(*sensor)
                                         : DemoColdJunctionF(seconds);
        for (int channel = range_->first; channel <= range_->last; ++channel) {
            const auto k = static_cast<std::size_t>(channel);
            // words is indexed by channel number, not by place in the scan: a range of 16 to 31
            // fills words[16] to words[31] and leaves the rest alone. The caller's buffer must
            // reach the last channel.
            if (const auto& word = script_.words[k]) {
                words[channel] = *word;
            } else if (const auto& temperature = script_.temperatures[k]) {
                words[channel] =
                    ThermocoupleWord(temperature->type, temperature->fahrenheit, coldJunctionF);
            } else {
                words[channel] = DemoWord(channel, seconds);
            }
        }
    }
    trace_("ReadAdcScan " + std::to_string(index) + " -> " + std::to_string(result));
    return result;
}

std::uint32_t SimBoard::ReleaseBoard(std::int32_t index) {
    trace_("ReleaseBoard " + std::to_string(index));
    if (!script_.Ok()) {
        return ErrorBadConfiguration;
    }
    FollowPlug();
    // Releasing any other index also returns 0 but changes nothing. The scan range stays, so
    // picking the board again allows a scan without a new setup.
    if (index != NoBoard && index == picked_) {
        picked_ = NoBoard;
    }
    return 0;
}

}  // namespace tarnix::sim
