// The simulated board's script: the board's index before and after a rescan,
// channels pinned to fixed words, and the calls that fail with a given code.
// Read from the file ZELKOR_SIM names, one directive a line, '#' starts a
// comment:
//   board N | board none       what PickBoard(-2) returns (default 0)
//   rescan N | rescan none     what it returns after RescanBoards (default: as board)
//   word CH VALUE              channel CH (0-127) always reads VALUE (0-65535)
//   temperature CH TYPE F      channel CH (0-127) reads a type TYPE (J, K, T, E,
//                              N, R, S or B) thermocouple at F °F (decimals
//                              with a point), against the cold junction the
//                              board has at each scan
//   fail setup K CODE          the K-th WriteAdcSetup of the run returns CODE
//   fail scan K CODE           the K-th ReadAdcScan of the run returns CODE
//   unplugged FROM UNTIL       the board is unplugged from FROM until UNTIL
//                              seconds after the library's first call
// Numbers are decimal or 0x-hexadecimal; a later line for the same thing
// replaces an earlier one, and every unplugged line adds a time.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/ThermocoupleReference.h"

namespace tarnix::sim {

constexpr std::int32_t NoBoard = -1;

struct SimScript {
    std::int32_t board = 0;
    std::optional<std::int32_t> rescan;  // none given: as board
    std::array<std::optional<std::uint16_t>, 128> words;
    struct PinnedTemperature {
        ThermocoupleType type;
        double fahrenheit;
    };
    // A channel pinned to a temperature has no pinned word, and the other way
    // round: the later line holds.
    std::array<std::optional<PinnedTemperature>, 128> temperatures;
    std::map<std::uint64_t, std::uint32_t> failSetup;  // K-th call → code
    std::map<std::uint64_t, std::uint32_t> failScan;
    // Seconds since the library's first call: from (included) until (not).
    struct Unplugging {
        std::int64_t from;
        std::int64_t until;
    };
    std::vector<Unplugging> unplugged;
    // One text per fault, such as: line 3: unknown directive "bord". A script
    // with any fault is not used at all: the board then fails every call.
    std::vector<std::string> errors;

    bool Ok() const { return errors.empty(); }
    std::int32_t BoardAfterRescan() const { return rescan.value_or(board); }
    bool UnpluggedAt(double seconds) const;
    // Unplugged at some time after `after`, up to and including `upTo`.
    bool UnpluggedDuring(double after, double upTo) const;
};

// Reads a script's text; faults are collected in errors, never thrown.
SimScript ParseSimScript(std::string_view text);

// Reads the script file at path; a file that cannot be read is a fault.
SimScript LoadSimScript(const std::string& path);

}  // namespace tarnix::sim
