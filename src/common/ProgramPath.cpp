#include "common/ProgramPath.h"

#include <windows.h>

#include "common/SystemPath.h"

namespace tarnix {

std::string ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path cut to fit the buffer fills it: try a larger one.
        if (length < path.size() || path.size() >= 32768) {
            path.resize(length);
            return Utf8Path(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string ProgramFolder() {
    const std::string path = ProgramPath();
    return path.substr(0, path.find_last_of("\\/") + 1);
}

}  // namespace tarnix
