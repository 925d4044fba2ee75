#include "windows/SingleInstance.h"

#include <string>

#include "common/CurrentFolder.h"
#include "common/KernelHandle.h"
#include "common/SystemPath.h"
#include "common/WideText.h"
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
// name and the folder's path on it, in upper case. Empty when the system
// cannot say.
std::wstring FileSystemIdentity() {
    const KernelHandle folder(
        CreateFileW(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) {
        return {};
    }
    // The volume's GUID name where it has one (local disks), else the drive
    // or UNC share the file system puts the folder on (network shares).
    for (const DWORD volumeName : {VOLUME_NAME_GUID, VOLUME_NAME_DOS}) {
        std::wstring found(MAX_PATH, L'\0');
        DWORD length =
            GetFinalPathNameByHandleW(folder.Get(), found.data(), static_cast<DWORD>(found.size()),
                                      FILE_NAME_NORMALIZED | volumeName);
        if (length >= found.size()) {
            found.resize(length + 1);
            length = GetFinalPathNameByHandleW(folder.Get(), found.data(),
                                               static_cast<DWORD>(found.size()),
                                               FILE_NAME_NORMALIZED | volumeName);
        }
        if (length > 0 && length < found.size()) {
            found.resize(length);
            return found;
        }
    }
    return {};
}

// The current folder's full path in its long form ("C:\PROGRA~1" as
// "C:\Program Files").
std::wstring LongFormOfCurrentFolder() {
    const std::wstring folder = SystemPath(CurrentFolder());
    std::wstring longForm(MAX_PATH, L'\0');
    DWORD length =
        GetLongPathNameW(folder.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
    if (length >= longForm.size()) {
        longForm.resize(length);
        length =
            GetLongPathNameW(folder.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
    }
    if (length == 0 || length >= longForm.size()) {
        return folder;
    }
    longForm.resize(length);
    return longForm;
}

// The current folder by its identity, in upper case and UTF-8, so that a link,
// a mapped drive, UNC against drive letter, "C:\PROGRA~1\Tarnix" and
// "c:\Program Files\tarnix\" are all one folder, and folders named in other
// scripts are never taken for one another. Where the file system cannot name
// it, its full path in its long form.
std::string ClaimedFolder() {
    std::wstring folder = FileSystemIdentity();
    if (folder.empty()) {
        folder = LongFormOfCurrentFolder();
    }
    if (!folder.empty()) {
        CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    }
    return Utf8Path(folder);
}

// A claim's kernel object name as the wide calls take it.
std::wstring ClaimName(std::string_view kind, const std::string& folder) {
    return Widened(FolderClaimName(kind, folder), CP_UTF8);
}

// The first program's process id as it published it, or 0.
DWORD PublishedProcessId(const std::wstring& name) {
    const KernelHandle shared(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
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
    claim_.Reset(CreateMutexW(nullptr, FALSE, ClaimName(ClaimKind, folder).c_str()));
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
    processId_.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(DWORD), ClaimName(ProcessIdKind, folder).c_str()));
    if (processId_) {
        if (void* view = MapViewOfFile(processId_.Get(), FILE_MAP_WRITE, 0, 0, sizeof(DWORD))) {
            *static_cast<volatile DWORD*>(view) = GetCurrentProcessId();
            UnmapViewOfFile(view);
        }
    }
}

bool SingleInstance::BringFirstForward(const char* windowClass) const {
    const std::wstring name = ClaimName(ProcessIdKind, ClaimedFolder());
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
