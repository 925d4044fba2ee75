// A board library for the long run that plays each poll's plan: one board at
// index 3, scans that return the plan's words for the channel range the last
// block selected, and the plan's fault on the planned pass and call. Calls a
// real board would refuse (another index, a scan before its block) are refused and
// counted, so the run fails on them instead of hiding them.
#pragma once

#include <cstdint>

#include "board/BoardControl.h"
#include "board/BoardLibrary.h"
#include "station/LongRunPlan.h"

namespace tarnix::testing {

class FaultyZelkor : public BoardLibrary {
public:
    static constexpr std::int32_t BoardIndex = 3;
    static constexpr std::uint32_t Refused = 87;

    // The plan the next calls play.
    void BeginPoll(const PollPlan& plan) {
        plan_ = plan;
        setups_ = 0;
        scans_ = 0;
        calls_ = 0;
        failed_ = false;
    }

    // Calls made since BeginPoll, and the configure-and-scan passes among them.
    int Calls() const { return calls_; }
    int Setups() const { return setups_; }
    int Scans() const { return scans_; }
    // Calls refused as a real board would refuse them, over the whole run.
    std::uint64_t RefusedCalls() const { return refused_; }
    std::uint64_t FaultsInjected() const { return faults_; }

    bool Load() override {
        ++calls_;
        return true;
    }
    std::uint32_t RescanBoards() override {
        ++calls_;
        return 0;
    }
    std::int32_t PickBoard(std::int32_t which) override {
        ++calls_;
        if (which != -2 || (failed_ && plan_.reinit == Reinit::NoBoard)) {
            picked_ = NoBoard;
            return NoBoard;
        }
        picked_ = BoardIndex;
        configurePending_ = true;
        return picked_;
    }
    std::uint32_t WriteSetup(std::int32_t index, const ConfigBlock& config) override {
        ++calls_;
        if (index != picked_ || picked_ == NoBoard) {
            ++refused_;
            return Refused;
        }
        if (configurePending_) {
            // The block sent right after picking the board.
            configurePending_ = false;
            return failed_ && plan_.reinit == Reinit::SetupRefused ? plan_.setupCode : 0;
        }
        first_ = (config[18] & 0x0F) | (config[20] & 0x0F) << 4;
        last_ = config[18] >> 4 | (config[20] >> 4) << 4;
        const int pass = setups_++;
        return Inject(BoardFault::SetupFails, pass);
    }
    std::uint32_t ReadScan(std::int32_t index, ScanWords& words) override {
        ++calls_;
        if (index != picked_ || picked_ == NoBoard || configurePending_) {
            ++refused_;
            return Refused;
        }
        const int pass = scans_++;
        if (const std::uint32_t code = Inject(BoardFault::ScanFails, pass); code != 0) {
            return code;
        }
        for (int channel = first_; channel <= last_ && channel < ScanWordCount; ++channel) {
            words[channel] = plan_.words[static_cast<std::size_t>(channel)];
        }
        return 0;
    }
    std::uint32_t ReleaseBoard(std::int32_t index) override {
        ++calls_;
        if (index == picked_) {
            picked_ = NoBoard;
        }
        return 0;
    }

private:
    std::uint32_t Inject(BoardFault fault, int pass) {
        if (plan_.fault != fault || plan_.pass != pass || failed_) {
            return 0;
        }
        failed_ = true;
        ++faults_;
        return plan_.code;
    }

    PollPlan plan_;
    std::int32_t picked_ = NoBoard;
    bool configurePending_ = false;
    bool failed_ = false;
    int first_ = 0;
    int last_ = -1;
    int setups_ = 0;
    int scans_ = 0;
    int calls_ = 0;
    std::uint64_t refused_ = 0;
    std::uint64_t faults_ = 0;
};

}  // namespace tarnix::testing
