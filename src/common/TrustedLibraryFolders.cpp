#include "common/TrustedLibraryFolders.h"

#include <windows.h>

namespace tarnix {

namespace {

using SetDefaultDllDirectoriesProc = BOOL(WINAPI*)(DWORD directoryFlags);

}  // namespace

void SearchTrustedLibraryFoldersOnly() {
    // Windows 7 has the call only once updated, so it is looked up rather than
    // imported: the program must start without it too.
    const FARPROC address =
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories");
    const auto setDefaultDllDirectories =
        reinterpret_cast<SetDefaultDllDirectoriesProc>(reinterpret_cast<void*>(address));
    if (setDefaultDllDirectories != nullptr &&
        setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                                 LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return;
    }
    // Without it the current folder at least goes out of the search.
    SetDllDirectoryA("");
}

}  // namespace tarnix
