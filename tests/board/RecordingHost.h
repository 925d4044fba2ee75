// A board library host for tests: each call goes to a recording library after
// a hook, where a test's host fails, holds or counts as a real host might.
#pragma once

#include <string>

#include "board/LibraryHost.h"
#include "board/RecordingZelkor.h"

namespace tarnix {

struct RecordingHost : LibraryHost {
    RecordingZelkor library;

    void Start() override {}
    void End() override {}
    void Interrupt() override {}
    // Before each call of the library, named as its entry point is.
    virtual void BeforeCall(const std::string&) {}

    bool Load() override {
        BeforeCall("Load");
        return library.Load();
    }
    std::uint32_t Zelkor_RescanBoards() override {
        BeforeCall("Zelkor_RescanBoards");
        return library.Zelkor_RescanBoards();
    }
    std::int32_t Zelkor_PickBoard(std::int32_t which) override {
        BeforeCall("Zelkor_PickBoard");
        return library.Zelkor_PickBoard(which);
    }
    std::uint32_t Zelkor_WriteAdcSetup(std::int32_t index, std::uint8_t* config,
                                       std::uint32_t* size) override {
        BeforeCall("Zelkor_WriteAdcSetup");
        return library.Zelkor_WriteAdcSetup(index, config, size);
    }
    std::uint32_t Zelkor_ReadAdcScan(std::int32_t index, std::uint16_t* words) override {
        BeforeCall("Zelkor_ReadAdcScan");
        return library.Zelkor_ReadAdcScan(index, words);
    }
    std::uint32_t Zelkor_ReleaseBoard(std::int32_t index) override {
        BeforeCall("Zelkor_ReleaseBoard");
        return library.Zelkor_ReleaseBoard(index);
    }
};

}  // namespace tarnix
