// A fresh folder per test, made the current folder while the test runs, and
// helpers to read and write whole files in it (Win32 tests).
#pragma once

#include <windows.h>

#include <string>

namespace tarnix::testing {

// Removes a folder (UTF-8, of any length) with everything in it, read-only
// files included, whatever their names.
void RemoveTree(const std::string& folder);

class TempFolder {
public:
    TempFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        static int serial = 0;
        path_ = std::string(temp) + "tarnix-recording-" + std::to_string(GetCurrentProcessId()) +
                "-" + std::to_string(++serial);
        RemoveTree(path_);
        CreateDirectoryA(path_.c_str(), nullptr);
        char saved[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, saved);
        saved_ = saved;
        SetCurrentDirectoryA(path_.c_str());
    }

    ~TempFolder() {
        SetCurrentDirectoryA(saved_.c_str());
        RemoveTree(path_);
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string saved_;
};

inline bool FileExists(const std::string& name) {
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The bytes of a file, read through a handle that lets every other opener be.
inline std::string ReadFileBytes(const std::string& name) {
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "<missing>";
    }
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return bytes;
}

inline void WriteFileBytes(const std::string& name, const std::string& bytes) {
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Another program holding a file open, letting others share only as given.
class HeldFile {
public:
    HeldFile(const std::string& name, DWORD share)
        : handle_(CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

    // Writes bytes at the file's end, as another program logging to it would.
    bool Append(const std::string& bytes) {
        DWORD written = 0;
        return SetFilePointer(handle_, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
               WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr) &&
               written == bytes.size();
    }

    // Cuts the file to size bytes.
    bool Truncate(std::size_t size) {
        return SetFilePointer(handle_, static_cast<LONG>(size), nullptr, FILE_BEGIN) !=
                   INVALID_SET_FILE_POINTER &&
               SetEndOfFile(handle_);
    }

    void Release() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE handle_;
};

}  // namespace tarnix::testing
