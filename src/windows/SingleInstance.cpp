#include "windows/SingleInstance.h"

#include <string>

#include "common/CurrentFolder.h"
#include "common/KernelHandle.h"
#include "parsing/FolderClaimName.h"

namespace tarnix {

namespace {

constexpr const char* ClaimKind = "Tarnix in ";
constexpr const char* ProcessIdKind = "Tarnix process in ";

// How long a later program waits for the first one to show its window.
constexpr DWORD WaitForFirstMs = 5000;
constexpr DWORD WaitStepMs = 50;

// The current folder as the file system itself names it, resolved through
// symbolic links, junctions, mapped and substituted drives: the volume's own
// name and the folder's path on it. Empty when the system cannot say.
std::string FileSystemIdentity() {
    const KernelHandle folder(
        CreateFileA(".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) {
        return {};
    }
    std::string path;
    // The volume's GUID name where it has one (local disks), else the drive
    // or UNC share the file system puts the folder on (network shares).
    for (const DWORD volumeName : {VOLUME_NAME_GUID, VOLUME_NAME_DOS}) {
        std::string found(MAX_PATH, '\0');
        DWORD length =
            GetFinalPathNameByHandleA(folder.Get(), found.data(), static_cast<DWORD>(found.size()),
                                      FILE_NAME_NORMALIZED | volumeName);
        if (length >= found.size()) {
            found.resize(length + 1);
            length = GetFinalPathNameByHandleA(folder.Get(), found.data(),
                                               static_cast<DWORD>(found.size()),
                                               FILE_NAME_NORMALIZED | volumeName);
        }
        if (length > 0 && length < found.size()) {
            found.resize(length);
            path = found;
            break;
        }
    }
    return path;
}

// The current folder by its identity, in upper case, so that a link, a mapped
// drive, UNC against drive letter, "C:\PROGRA~1\Tarnix" and
// "c:\Program Files\tarnix\" are all one folder. Where the file system cannot
// name it, its full path in its long form.
std::string ClaimedFolder() {
    std::string folder = FileSystemIdentity();
    if (!folder.empty()) {
        CharUpperBuffA(folder.data(), static_cast<DWORD>(folder.size()));
        return folder;
    }
    folder = CurrentFolder();
    std::string longForm(MAX_PATH, '\0');
    DWORD longLength =
        GetLongPathNameA(folder.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
    if (longLength >= longForm.size()) {
        longForm.resize(longLength);
        longLength =
            GetLongPathNameA(folder.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
    }
    if (longLength > 0 && longLength < longForm.size()) {
        longForm.resize(longLength);
        folder = longForm;
    }
    if (!folder.empty()) {
        CharUpperBuffA(folder.data(), static_cast<DWORD>(folder.size()));
    }
    return folder;
}

// The first program's process id as it published it, or 0.
DWORD PublishedProcessId(const std::string& name) {
    const KernelHandle shared(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()));
    if (!shared) {
        return 0;
    }
    DWORD processId = 0;
    if (const void* view = MapViewOfFile(shared.Get(), FILE_MAP_READ, 0, 0, sizeof processId)) {
        processId = *static_cast<const volatile DWORD*>(view);
        UnmapViewOfFile(view);
    }
    return processId;
}

struct WindowSearch {
    DWORD processId;
    const char* windowClass;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (processId == search.processId && lstrcmpA(className, search.windowClass) == 0) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND MainWindowOf(DWORD processId, const char* windowClass) {
    WindowSearch search{processId, windowClass, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

SingleInstance::SingleInstance() {
    const std::string folder = ClaimedFolder();
    claim_.Reset(CreateMutexA(nullptr, FALSE, FolderClaimName(ClaimKind, folder).c_str()));
    const DWORD error = GetLastError();
    if (!claim_) {
        // A claim this process may not open is another program's. Any other
        // failure leaves the folder unclaimed rather than the program unstarted.
        first_ = error != ERROR_ACCESS_DENIED;
        return;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        first_ = false;
        return;
    }
    processId_.Reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(DWORD),
                                        FolderClaimName(ProcessIdKind, folder).c_str()));
    if (processId_) {
        if (void* view = MapViewOfFile(processId_.Get(), FILE_MAP_WRITE, 0, 0, sizeof(DWORD))) {
            *static_cast<volatile DWORD*>(view) = GetCurrentProcessId();
            UnmapViewOfFile(view);
        }
    }
}

bool SingleInstance::BringFirstForward(const char* windowClass) const {
    const std::string name = FolderClaimName(ProcessIdKind, ClaimedFolder());
    HWND window = nullptr;
    // Both may have been started at once: the first may not have published its
    // process id or made its window yet.
    for (DWORD waited = 0; window == nullptr && waited <= WaitForFirstMs; waited += WaitStepMs) {
        const DWORD processId = PublishedProcessId(name);
        if (processId != 0) {
            window = MainWindowOf(processId, windowClass);
        }
        if (window == nullptr) {
            Sleep(WaitStepMs);
        }
    }
    if (window == nullptr) {
        return false;
    }
    // Asynchronously: a first program busy with a poll must not hold this one up.
    if (IsIconic(window)) {
        ShowWindowAsync(window, SW_RESTORE);
    }
    // This program was started by the user just now, which lets it hand the
    // foreground to another.
    SetForegroundWindow(window);
    return true;
}

}  // namespace tarnix
