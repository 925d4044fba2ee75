// What happens at each poll of the long run, drawn from a seed: the wall clock,
// the words the board reads, and the board fault injected, if any. The run and
// the check afterwards draw the same plans again from the same seed, so nothing
// per poll is kept while the run's memory is measured.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "measurement/Readings.h"
#include "station/LongRunClock.h"

namespace tarnix::testing {

enum class BoardFault {
    None,
    SetupFails,  // a pass's configuration block is refused
    ScanFails,   // a pass's scan fails
};

enum class Reinit {
    Works,
    NoBoard,       // the rescan finds no board: gone until it is looked for again
    SetupRefused,  // the board is found but refuses its block: gone as well
};

struct PollPlan {
    std::int64_t index = 0;
    LocalTime time;
    ScanWords words{};
    bool boardGone = false;   // lost at an earlier poll: no calls, no lines
    bool boardFound = false;  // looked for again at the poll after its loss, and found
    BoardFault fault = BoardFault::None;
    int pass = 0;            // 0 … 3, the pass that fails
    std::uint32_t code = 0;  // the library's error code for it
    Reinit reinit = Reinit::Works;
    std::uint32_t setupCode = 0;  // with Reinit::SetupRefused

    bool ReadsWork() const { return !boardGone && fault == BoardFault::None; }
};

constexpr std::int64_t PollsBetweenFaults = 50;  // on average
// A lost board is looked for again at the first poll 2 s after it was lost:
// the next one.
constexpr std::int64_t PollsUntilLookAgain = 1;
// A board found again is left alone for a minute: a fault within that minute
// would be counted as a loose cable's dropout, which the board control's own
// tests cover.
constexpr std::int64_t PollsLeftAloneAfterFound = 60 / PollSeconds;
// The board is lost this many polls before the end, too late to be found again.
constexpr std::int64_t LostBeforeEnd = PollsUntilLookAgain;

class LongRunPlan {
public:
    LongRunPlan(std::uint64_t seed, std::int64_t polls) : random_(seed), polls_(polls) {}

    PollPlan Next() {
        PollPlan plan;
        plan.index = index_++;
        plan.time = clock_.Next();
        for (std::uint16_t& word : plan.words) {
            // About -5 … +56 mV, mostly plausible thermocouple voltages, now and
            // then an open input.
            const std::uint64_t draw = random_() % 1000;
            word = draw == 0 ? 0 : draw == 1 ? 65535 : static_cast<std::uint16_t>(32600 + draw * 2);
        }
        plan.words[CjcChannel] = static_cast<std::uint16_t>(37000 + random_() % 3000);

        if (gone_) {
            if (plan.index - lostAt_ < PollsUntilLookAgain) {
                plan.boardGone = true;
                return plan;
            }
            // The board is back, and is read in the poll that finds it.
            gone_ = false;
            foundAt_ = plan.index;
            plan.boardFound = true;
            return plan;
        }
        const bool lastFault = plan.index == polls_ - LostBeforeEnd;
        // No board found again shortly before the last fault, either.
        const bool leftAlone = (foundAt_ && plan.index - *foundAt_ < PollsLeftAloneAfterFound) ||
                               plan.index >= polls_ - LostBeforeEnd - PollsLeftAloneAfterFound - 2;
        if (lastFault || (random_() % PollsBetweenFaults == 0 && !leftAlone)) {
            plan.fault = random_() % 2 == 0 ? BoardFault::SetupFails : BoardFault::ScanFails;
            plan.pass = static_cast<int>(random_() % 4);
            plan.code = Codes[random_() % std::size(Codes)];
            // Now and then the recovery does not find the board; the last fault
            // always loses it.
            const std::uint64_t reinit = lastFault ? 1 + random_() % 2 : random_() % 4;
            if (reinit == 1 || reinit == 2) {
                plan.reinit = reinit == 1 ? Reinit::NoBoard : Reinit::SetupRefused;
                plan.setupCode = Codes[random_() % std::size(Codes)];
                gone_ = true;
                lostAt_ = plan.index;
            }
        }
        return plan;
    }

private:
    static constexpr std::uint32_t Codes[] = {1, 6, 21, 31, 121, 1167, 2147483649u};

    std::mt19937_64 random_;
    std::int64_t polls_;
    std::int64_t index_ = 0;
    bool gone_ = false;
    std::int64_t lostAt_ = 0;
    std::optional<std::int64_t> foundAt_;
    LongRunClock clock_;
};

// The event-log lines the board control must write for a plan. failingPolls
// carries the run of polls whose reads failed from one plan to the next: only
// the first of them says so, and the first poll that reads again ends it; a
// board lost altogether ends the run without a line, and finding it again at
// the next poll is said instead.
inline std::vector<std::string> ExpectedLogLines(const PollPlan& plan, std::int64_t& failingPolls) {
    if (plan.boardFound) {
        return {"A/D board found; reinitialized."};
    }
    if (plan.boardGone) {
        return {};
    }
    if (plan.fault == BoardFault::None) {
        if (failingPolls == 0) {
            return {};
        }
        const std::int64_t polls = failingPolls;
        failingPolls = 0;
        return {"A/D read errors ended after " + std::to_string(polls) +
                (polls == 1 ? " poll." : " polls.")};
    }
    const bool first = failingPolls++ == 0;
    const std::string advice = "please hotplug the device; Tarnix keeps looking for it";
    std::vector<std::string> lines;
    if (first) {
        lines.push_back("Error " + std::to_string(plan.code) + " reading A/D; reinitializing...");
    }
    switch (plan.reinit) {
        case Reinit::Works:
            if (first) {
                lines.push_back("Reinitialized.");
            }
            break;
        case Reinit::NoBoard:
            failingPolls = 0;
            lines.push_back("Failed to reinitialize, " + advice + ".");
            break;
        case Reinit::SetupRefused:
            failingPolls = 0;
            lines.push_back("Error " + std::to_string(plan.setupCode) + " configuring A/D; " +
                            advice + ".");
            lines.push_back("Failed to reinitialize, " + advice + ".");
            break;
    }
    return lines;
}

}  // namespace tarnix::testing
