// The run-time binding to the board maker's Zelkor.dll (Win32 edge), made in
// the board host: loaded by name wherever the process searches for libraries
// (the host keeps that to its own folder and the system folder), so that the
// host answers, and the program runs on without a board, when the library or
// one of its entry points is missing. The library is handed copies of the
// block and the words with ample room behind them, so that one that writes
// past them spoils nothing the host answers with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/BoardLibrary.h"
#include "boardhost/ZelkorEntryPoints.h"
#include "common/LoadedModule.h"
#include "common/Reporter.h"

namespace tarnix {

// The room the library is given: the 21 bytes of the block and the 128 words
// of a scan, each far larger.
constexpr std::size_t ConfigRoomBytes = 4096;
constexpr std::size_t ScanRoomWords = 32768;

class ZelkorDll : public BoardLibrary {
public:
    // Reports through reporter, which must outlive the binding.
    explicit ZelkorDll(Reporter& reporter);
    ~ZelkorDll() override;

    ZelkorDll(const ZelkorDll&) = delete;
    ZelkorDll& operator=(const ZelkorDll&) = delete;

    // Loads the library and resolves the five entry points; once they are
    // there, later calls give that answer, and until then each call tries
    // again (a library installed meanwhile is found). A failure reports one
    // line naming the library or the missing entry points.
    bool Load() override;

    // Until Load succeeded these make no call: PickBoard gives -1, the others
    // ERROR_MOD_NOT_FOUND.
    std::uint32_t RescanBoards() override;
    std::int32_t PickBoard(std::int32_t which) override;
    std::uint32_t WriteSetup(std::int32_t index, const ConfigBlock& block) override;
    std::uint32_t ReadScan(std::int32_t index, ScanWords& words) override;
    std::uint32_t ReleaseBoard(std::int32_t index) override;

private:
    enum class State { Missing, Loaded };

    Reporter& reporter_;
    State state_ = State::Missing;
    LoadedModule module_;
    Zelkor_RescanBoardsProc rescanBoards_ = nullptr;
    Zelkor_PickBoardProc pickBoard_ = nullptr;
    Zelkor_WriteAdcSetupProc writeAdcSetup_ = nullptr;
    Zelkor_ReadAdcScanProc readAdcScan_ = nullptr;
    Zelkor_ReleaseBoardProc releaseBoard_ = nullptr;
    std::vector<std::uint8_t> configRoom_;
    std::vector<std::uint16_t> scanRoom_;
};

}  // namespace tarnix
