// The run-time binding to the board maker's Zelkor.dll (Win32 edge), made in
// the board host: loaded by name wherever the process searches for libraries
// (the host keeps that to its own folder and the system folder), so that the
// host answers, and the program runs on without a board, when the library or
// one of its entry points is missing.
#pragma once

#include "common/LoadedModule.h"
#include "common/Reporter.h"
#include "boardhost/ZelkorEntryPoints.h"
#include "board/ZelkorLibrary.h"

namespace tarnix {

class ZelkorDll : public ZelkorLibrary {
public:
    // Reports through reporter, which must outlive the binding.
    explicit ZelkorDll(Reporter& reporter) : reporter_(reporter) {}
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
    std::uint32_t Zelkor_RescanBoards() override;
    std::int32_t Zelkor_PickBoard(std::int32_t which) override;
    std::uint32_t Zelkor_WriteAdcSetup(std::int32_t index, std::uint8_t* config,
                                       std::uint32_t* size) override;
    std::uint32_t Zelkor_ReadAdcScan(std::int32_t index, std::uint16_t* words) override;
    std::uint32_t Zelkor_ReleaseBoard(std::int32_t index) override;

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
};

}  // namespace tarnix
