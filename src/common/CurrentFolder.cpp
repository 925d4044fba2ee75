#include "common/CurrentFolder.h"

#include <windows.h>

#include "common/SystemPath.h"

namespace tarnix {

std::string CurrentFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length >= folder.size()) {
        // Too long for MAX_PATH: length is then the size the path needs.
        folder.resize(length);
        length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    }
    folder.resize(length < folder.size() ? length : 0);
    return Utf8Path(folder);
}

}  // namespace tarnix
