#include "boardhost/ZelkorDll.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "common/SystemErrorText.h"

namespace tarnix {

namespace {

const std::string RunningWithoutBoard = "; running without the A/D board.";

// GetProcAddress gives a generic function pointer; the entry point's own
// signature is the one the library documents.
template <typename Proc>
Proc Resolve(HMODULE module, const char* name, std::string& missing) {
    const FARPROC address = GetProcAddress(module, name);
    if (address == nullptr) {
        missing += (missing.empty() ? "" : ", ") + std::string(name);
        return nullptr;
    }
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(address));
}

}  // namespace

ZelkorDll::ZelkorDll(Reporter& reporter)
    : reporter_(reporter), configRoom_(ConfigRoomBytes), scanRoom_(ScanRoomWords) {}

ZelkorDll::~ZelkorDll() = default;

bool ZelkorDll::Load() {
    if (state_ == State::Loaded) {
        return true;
    }
    LoadedModule module(LoadLibraryA(ZelkorLibraryName));
    if (!module) {
        const DWORD error = GetLastError();
        std::string line =
            std::string("Cannot load ") + ZelkorLibraryName + " (error " + std::to_string(error);
        // An insert in the text (code 193 names the file so) is the library.
        const std::string reason = SystemErrorLine(error, {ZelkorLibraryName});
        if (!reason.empty()) {
            line += ": " + reason;
        }
        reporter_.Report(line + ")" + RunningWithoutBoard);
        return false;
    }
    std::string missing;
    rescanBoards_ = Resolve<Zelkor_RescanBoardsProc>(module.Get(), "Zelkor_RescanBoards", missing);
    pickBoard_ = Resolve<Zelkor_PickBoardProc>(module.Get(), "Zelkor_PickBoard", missing);
    writeAdcSetup_ =
        Resolve<Zelkor_WriteAdcSetupProc>(module.Get(), "Zelkor_WriteAdcSetup", missing);
    readAdcScan_ = Resolve<Zelkor_ReadAdcScanProc>(module.Get(), "Zelkor_ReadAdcScan", missing);
    releaseBoard_ = Resolve<Zelkor_ReleaseBoardProc>(module.Get(), "Zelkor_ReleaseBoard", missing);
    if (!missing.empty()) {
        reporter_.Report(std::string(ZelkorLibraryName) + " lacks the entry points " + missing +
                         RunningWithoutBoard);
        rescanBoards_ = nullptr;
        pickBoard_ = nullptr;
        writeAdcSetup_ = nullptr;
        readAdcScan_ = nullptr;
        releaseBoard_ = nullptr;
        return false;
    }
    module_ = std::move(module);
    state_ = State::Loaded;
    return true;
}

std::uint32_t ZelkorDll::RescanBoards() {
    return state_ == State::Loaded ? rescanBoards_() : ERROR_MOD_NOT_FOUND;
}

std::int32_t ZelkorDll::PickBoard(std::int32_t which) {
    return state_ == State::Loaded ? pickBoard_(which) : NoBoard;
}

std::uint32_t ZelkorDll::WriteSetup(std::int32_t index, const ConfigBlock& block) {
    if (state_ != State::Loaded) {
        return ERROR_MOD_NOT_FOUND;
    }
    std::copy(block.begin(), block.end(), configRoom_.begin());
    std::uint32_t size = ConfigBlockSize;
    return writeAdcSetup_(index, configRoom_.data(), &size);
}

std::uint32_t ZelkorDll::ReadScan(std::int32_t index, ScanWords& words) {
    if (state_ != State::Loaded) {
        return ERROR_MOD_NOT_FOUND;
    }
    std::copy(words.begin(), words.end(), scanRoom_.begin());
    const std::uint32_t result = readAdcScan_(index, scanRoom_.data());
    std::copy_n(scanRoom_.begin(), words.size(), words.begin());
    return result;
}

std::uint32_t ZelkorDll::ReleaseBoard(std::int32_t index) {
    return state_ == State::Loaded ? releaseBoard_(index) : ERROR_MOD_NOT_FOUND;
}

}  // namespace tarnix
