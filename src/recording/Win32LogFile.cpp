#include "recording/Win32LogFile.h"

#include <shlobj.h>

#include <algorithm>

#include "common/CurrentFolder.h"
#include "common/PathIn.h"
#include "common/SystemErrorText.h"
#include "common/SystemPath.h"
#include "common/WideText.h"

namespace tarnix {

namespace {

// "error CODE: " and the system's text, the file's name in place of its insert.
std::string ErrorText(DWORD code, const std::string& fileName) {
    return "error " + std::to_string(code) + ": " + SystemErrorText(code, {fileName});
}

HANDLE OpenForAppending(const std::string& path, const std::string& name) {
    const HANDLE handle = CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw FileOpenError("Cannot open file " + name + ", " + ErrorText(GetLastError(), name));
    }
    return handle;
}

}  // namespace

std::size_t WriteAll(HANDLE handle, std::string_view bytes, DWORD& error) {
    constexpr std::size_t MaxPiece = 0x7FFFFFFF;
    std::size_t written = 0;
    error = 0;
    while (written < bytes.size()) {
        const auto piece = static_cast<DWORD>(std::min(bytes.size() - written, MaxPiece));
        DWORD done = 0;
        if (!WriteFile(handle, bytes.data() + written, piece, &done, nullptr)) {
            error = GetLastError();
            break;
        }
        written += done;
        if (done < piece) {
            break;
        }
    }
    return written;
}

Win32LogFile::Win32LogFile(const std::string& path, const std::string& name)
    : path_(path),
      name_(name),
      handle_(OpenForAppending(path, name)),
      existed_(GetLastError() == ERROR_ALREADY_EXISTS) {}

Win32LogFile::~Win32LogFile() {
    handle_.Reset();
    SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PATHW, SystemPath(path_).c_str(), nullptr);
}

std::int64_t Win32LogFile::Seek(std::int64_t offset, DWORD method) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(handle_.Get(), distance, &position, method)) {
        return -1;
    }
    return position.QuadPart;
}

std::int64_t Win32LogFile::SeekToEnd() {
    return Seek(0, FILE_END);
}

std::int64_t Win32LogFile::Position() {
    return Seek(0, FILE_CURRENT);
}

std::size_t Win32LogFile::Write(std::string_view bytes) {
    DWORD error = 0;
    const std::size_t written = WriteAll(handle_.Get(), bytes, error);
    if (error != 0) {
        lastFailure_ = "Cannot write to file " + name_ + ", " + ErrorText(error, name_);
    } else if (written < bytes.size()) {
        lastFailure_ = "Cannot write to file " + name_ + ", only " + std::to_string(written) +
                       " of " + std::to_string(bytes.size()) + " bytes were written";
    }
    return written;
}

bool Win32LogFile::Flush() {
    if (FlushFileBuffers(handle_.Get())) {
        return true;
    }
    lastFailure_ =
        "Cannot flush file " + name_ + " to the disk, " + ErrorText(GetLastError(), name_);
    return false;
}

int Win32LogFile::LastByte() {
    const std::int64_t size = SeekToEnd();
    if (size <= 0 || Seek(size - 1, FILE_BEGIN) != size - 1) {
        return -1;
    }
    unsigned char byte = 0;
    DWORD read = 0;
    if (!ReadFile(handle_.Get(), &byte, 1, &read, nullptr) || read != 1) {
        return -1;
    }
    return byte;
}

bool Win32LogFile::TruncateAt(std::int64_t size) {
    return Seek(size, FILE_BEGIN) == size && SetEndOfFile(handle_.Get()) != 0;
}

Win32LogFolder::Win32LogFolder() : folder_(CurrentFolder()) {}

std::unique_ptr<LogFile> Win32LogFolder::Open(const std::string& name) {
    return std::make_unique<Win32LogFile>(PathOf(name), name);
}

void Win32LogFolder::Remove(const std::string& name) {
    DeleteFileW(SystemPath(PathOf(name)).c_str());
}

std::string Win32LogFolder::PathOf(const std::string& name) const {
    return PathIn(folder_, name);
}

std::string Win32LogFolder::ShownPathOf(const std::string& name) const {
    return CodePageText(PathOf(name));
}

WholeFileWrite WriteWholeFile(const std::string& path, std::string_view bytes) {
    const std::wstring systemPath = SystemPath(path);
    KernelHandle file(CreateFileW(systemPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return {false, GetLastError()};
    }
    DWORD error = 0;
    const bool whole = WriteAll(file.Get(), bytes, error) == bytes.size();
    file.Reset();
    if (whole) {
        return {true, 0};
    }
    // Half a file would pass for the whole one.
    DeleteFileW(systemPath.c_str());
    return {true, error != 0 ? error : static_cast<DWORD>(ERROR_HANDLE_DISK_FULL)};
}

}  // namespace tarnix
