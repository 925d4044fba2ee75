#include "common/CurrentFolder.h"

#include <windows.h>

namespace tarnix {

std::string CurrentFolder() {
    std::string folder(MAX_PATH, '\0');
    DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
    if (length >= folder.size()) {
        // Too long for MAX_PATH: length is then the size the path needs.
        folder.resize(length);
        length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
    }
    folder.resize(length < folder.size() ? length : 0);
    return folder;
}

}  // namespace tarnix
