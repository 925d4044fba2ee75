// The program's files on Windows, by their paths in UTF-8. The hourly log's:
// files in the program's folder, opened with CreateFileW for appending and shared with other
// readers and writers, flushed to the disk on request; errors carry the system's own text; the
// shell is told about a file when it closes. And a file written whole at once (the trend's saved
// CSV).
#pragma once

#include <windows.h>

#include "common/KernelHandle.h"
#include "recording/LogFile.h"

namespace tarnix {

class Win32LogFile : public LogFile {
public:
    // Opens (or creates) fileName, positioned at its start; raises
    // FileOpenError "Cannot open file NAME, error CODE: text".
    explicit Win32LogFile(const std::string& fileName) : Win32LogFile(fileName, fileName) {}
    // The same for the file at path, called name in what it reports.
    Win32LogFile(const std::string& path, const std::string& name);

    // Closes the file and tells the shell it changed, by the name it was
    // opened with.
    ~Win32LogFile() override;

    Win32LogFile(const Win32LogFile&) = delete;
    Win32LogFile& operator=(const Win32LogFile&) = delete;

    bool Existed() const override { return existed_; }
    std::int64_t SeekToEnd() override;
    std::int64_t Position() override;
    std::size_t Write(std::string_view bytes) override;
    bool TruncateAt(std::int64_t size) override;
    // FlushFileBuffers: the file's data and its size reach the disk.
    bool Flush() override;
    int LastByte() override;
    std::string LastFailure() const override { return lastFailure_; }

private:
    std::int64_t Seek(std::int64_t offset, DWORD method);

    std::string path_;
    std::string name_;
    KernelHandle handle_;
    bool existed_;
    std::string lastFailure_;
};

// The folder that was current when it was made, where the program writes its
// files. Its files are named by their full paths: a save dialog that moves the
// current folder while the user browses must not move the hourly files.
class Win32LogFolder : public LogFolder {
public:
    Win32LogFolder();

    std::unique_ptr<LogFile> Open(const std::string& name) override;
    void Remove(const std::string& name) override;
    std::string PathOf(const std::string& name) const override;
    std::string ShownPathOf(const std::string& name) const override;

private:
    std::string folder_;
};

// Writes bytes at handle's position, in pieces where one call cannot take them
// all, until done or one falls short; how many were written, and the system's
// error when a call failed (0 when one merely fell short).
std::size_t WriteAll(HANDLE handle, std::string_view bytes, DWORD& error);

// How writing a whole file went: error is 0 when it was written; otherwise the
// system's error code, and opened tells whether the file could be made at all.
struct WholeFileWrite {
    bool opened;
    DWORD error;
};

// Makes the file at path hold exactly bytes, replacing what it held; nobody
// else may open it meanwhile. A file that could not be written whole is
// removed again.
WholeFileWrite WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace tarnix
