// What the hourly log needs of a file system: a folder in which a named file is
// opened (created when missing) for appending, or removed, and the file itself.
// The Win32 folder implements it over CreateFileA; tests use files in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/Exception.h"

namespace tarnix {

// A file that could not be opened or created: "Cannot open file NAME, error
// CODE: " and the system's text for the code.
class FileOpenError : public Exception {
public:
    explicit FileOpenError(const std::string& message) : Exception(message, "EFOpenError") {}
};

// A file that opened but could not be made ready for rows, or that refuses
// them.
class FileWriteError : public Exception {
public:
    explicit FileWriteError(const std::string& message) : Exception(message, "EWriteError") {}
};

// A file whose bytes could not be read back.
class FileReadError : public Exception {
public:
    explicit FileReadError(const std::string& message) : Exception(message, "EReadError") {}
};

class LogFile {
public:
    virtual ~LogFile() = default;

    // True when the opening found the file already there; the opening itself
    // answers, so two programs opening the same new file cannot both take it
    // for new.
    virtual bool Existed() const = 0;

    // Moves to the file's end as it is now; the new position, or -1 when the
    // system refuses the move.
    virtual std::int64_t SeekToEnd() = 0;

    // The current position, or -1.
    virtual std::int64_t Position() = 0;

    // Writes bytes at the current position; how many were written (fewer when
    // the write falls short, 0 when the system refuses it).
    virtual std::size_t Write(std::string_view bytes) = 0;

    // Ends the file at size bytes; false when the system refuses.
    virtual bool TruncateAt(std::int64_t size) = 0;

    // Has the system put everything written so far on the disk, so that a
    // power cut loses none of it; false when it cannot.
    virtual bool Flush() = 0;

    // The file's last byte (0 … 255); -1 when the file is empty or its last
    // byte cannot be read.
    virtual int LastByte() = 0;

    // Why the last Write fell short or the last Flush failed, as the user is
    // to read it: "Cannot write to file NAME, error CODE: " and the system's text.
    virtual std::string LastFailure() const = 0;
};

class LogFolder {
public:
    virtual ~LogFolder() = default;

    // Opens name for reading and writing, shared with other readers and
    // writers, created when missing; raises FileOpenError.
    virtual std::unique_ptr<LogFile> Open(const std::string& name) = 0;

    // Removes name, if it can.
    virtual void Remove(const std::string& name) = 0;

    // The full path of name, as it is opened (UTF-8 on Windows).
    virtual std::string PathOf(const std::string& name) const = 0;
    // The same as the user is shown it, in the texts' code page.
    virtual std::string ShownPathOf(const std::string& name) const { return PathOf(name); }
};

}  // namespace tarnix
