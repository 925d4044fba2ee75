// A file stream opened from a name and eight mode flags that decide the access,
// sharing, creation and attributes of CreateFileA; it raises EFOpenError with
// the system's own text when the file cannot be opened, and tells the shell
// about a written file when it is closed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/Exception.h"
#include "recording/HandleStream.h"

namespace tarnix {

// A set of the flags below, bit n for the n-th.
using TDFileMode = std::uint8_t;

inline constexpr TDFileMode dfCreate = 0x01;     // create the file
inline constexpr TDFileMode dfAlways = 0x02;     // with dfCreate: replace; alone: create if missing
inline constexpr TDFileMode dfRead = 0x04;       // read access
inline constexpr TDFileMode dfWrite = 0x08;      // write access
inline constexpr TDFileMode dfDenyRead = 0x10;   // others may not read meanwhile
inline constexpr TDFileMode dfDenyWrite = 0x20;  // others may not write meanwhile
inline constexpr TDFileMode dfNoBuffering = 0x40;    // no system buffering
inline constexpr TDFileMode dfDeleteOnClose = 0x80;  // deleted when the last handle closes

inline constexpr TDFileMode dfOpenAlways = dfAlways;
inline constexpr TDFileMode dfReadWrite = dfRead | dfWrite;

// What CreateFileA is given for a mode.
struct CreateFileArguments {
    DWORD access;
    DWORD share;
    DWORD disposition;
    DWORD attributes;

    friend bool operator==(const CreateFileArguments&, const CreateFileArguments&) = default;
};

CreateFileArguments CreateFileArgumentsFor(TDFileMode mode);

// A file that could not be opened or created: "Cannot open file NAME, error
// CODE: " and the system's text for the code.
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& message) : Exception(message, "EFOpenError") {}
};

class TDFileStream : public THandleStream {
public:
    // Opens fileName as mode says, positioned at the start of the file, or
    // raises EFOpenError.
    TDFileStream(const std::string& fileName, TDFileMode mode);

    // Closes the file and, when it was opened for writing or deleting, tells the
    // shell the file changed, by the name it was opened with.
    ~TDFileStream() override;

    // Writes the bytes of text at the current position, no terminator; returns
    // how many were written (0 when the system refuses the write).
    std::size_t WriteString(std::string_view text);

    const std::string& FileName() const { return fileName_; }

    // True when a mode that may create the file found it already there. The
    // opening itself answers, so two programs opening the same new file at once
    // cannot both take it for new.
    bool OpenedExisting() const { return openedExisting_; }

private:
    TDFileStream(const std::string& fileName, TDFileMode mode, std::pair<HANDLE, bool> opened);

    bool notify_;
    std::string fileName_;
    bool openedExisting_;
};

}  // namespace tarnix
