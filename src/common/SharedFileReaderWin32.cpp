// The Win32 opening: CreateFileW with every share mode, which the C library's
// fopen does not give (it refuses a writer's delete or rename meanwhile).
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "common/SharedFileReader.h"
#include "common/SystemPath.h"

namespace tarnix {

namespace {

// The C library's error number for a failed opening, as its own fopen would
// have set it, so that what is said of a file reads as it always has.
int ErrorNumberOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_NETWORK_ACCESS_DENIED:
            return EACCES;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EINVAL;
    }
}

}  // namespace

SharedFileReader::SharedFileReader(const std::string& path) {
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const int number = ErrorNumberOf(GetLastError());
        missing_ = number == ENOENT;
        whyNot_ = std::strerror(number);
        return;
    }
    file_ = file;
}

SharedFileReader::~SharedFileReader() {
    if (file_ != nullptr) {
        CloseHandle(file_);
    }
}

std::size_t SharedFileReader::Read(char* buffer, std::size_t size) {
    DWORD got = 0;
    if (file_ == nullptr || failed_) {
        return 0;
    }
    if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &got, nullptr)) {
        failed_ = true;
        return 0;
    }
    return got;
}

}  // namespace tarnix
