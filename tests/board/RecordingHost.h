// A board library host for tests: each call goes to a recording library after
// a hook, where a test's host fails, holds or counts as a real host might. A
// host lost there stays lost until started again, as a real one does.
#pragma once

#include <string>

#include "board/LibraryHost.h"
#include "board/RecordingZelkor.h"

namespace tarnix {

struct RecordingHost : LibraryHost {
    RecordingZelkor library;

    bool Start() override {
        failure_.clear();
        return true;
    }
    void End() override {}
    void Interrupt() override {}
    std::string Failure() const override { return failure_; }
    bool Lost() const override { return !failure_.empty(); }

    // Before each call of the library, named as the call is; a hook that
    // calls Lose makes this call and every later one fail.
    virtual void BeforeCall(const std::string&) {}
    void Lose(const std::string& why) { failure_ = why; }

    bool Load() override { return Reaches("Load") && library.Load(); }
    std::uint32_t RescanBoards() override {
        return Reaches("RescanBoards") ? library.RescanBoards() : CallNotMade;
    }
    std::int32_t PickBoard(std::int32_t which) override {
        return Reaches("PickBoard") ? library.PickBoard(which) : NoBoard;
    }
    std::uint32_t WriteSetup(std::int32_t index, const ConfigBlock& block) override {
        return Reaches("WriteSetup") ? library.WriteSetup(index, block) : CallNotMade;
    }
    std::uint32_t ReadScan(std::int32_t index, ScanWords& words) override {
        return Reaches("ReadScan") ? library.ReadScan(index, words) : CallNotMade;
    }
    std::uint32_t ReleaseBoard(std::int32_t index) override {
        return Reaches("ReleaseBoard") ? library.ReleaseBoard(index) : CallNotMade;
    }

private:
    bool Reaches(const std::string& call) {
        if (!Lost()) {
            BeforeCall(call);
        }
        return !Lost();
    }

    std::string failure_;
};

}  // namespace tarnix
