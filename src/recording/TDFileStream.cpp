#include "recording/TDFileStream.h"

#include <shlobj.h>

#include <algorithm>

#include "common/SystemErrorText.h"

namespace tarnix {

namespace {

// The handle, and whether a disposition that may create the file found it there.
std::pair<HANDLE, bool> OpenFileHandle(const std::string& fileName, TDFileMode mode) {
    const CreateFileArguments args = CreateFileArgumentsFor(mode);
    const HANDLE handle = CreateFileA(fileName.c_str(), args.access, args.share, nullptr,
                                      args.disposition, args.attributes, nullptr);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        throw EFOpenError(
            std::string((mode & dfCreate) ? "Cannot create file " : "Cannot open file ") +
            fileName + ", error " + std::to_string(code) + ": " + SystemErrorText(code));
    }
    const bool mayCreate = args.disposition == OPEN_ALWAYS || args.disposition == CREATE_ALWAYS;
    return {handle, mayCreate && GetLastError() == ERROR_ALREADY_EXISTS};
}

}  // namespace

CreateFileArguments CreateFileArgumentsFor(TDFileMode mode) {
    CreateFileArguments args{};
    if (mode & dfRead) {
        args.access |= GENERIC_READ;
    }
    if (mode & dfWrite) {
        args.access |= GENERIC_WRITE;
    }

    args.share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (mode & dfDenyRead) {
        args.share &= ~DWORD{FILE_SHARE_READ};
    }
    if (mode & dfDenyWrite) {
        args.share &= ~DWORD{FILE_SHARE_WRITE};
    }
    if (mode & dfDeleteOnClose) {
        args.share |= FILE_SHARE_DELETE;
    }

    if (mode & dfCreate) {
        args.disposition = (mode & dfAlways) ? CREATE_ALWAYS : CREATE_NEW;
    } else {
        args.disposition = (mode & dfAlways) ? OPEN_ALWAYS : OPEN_EXISTING;
    }

    args.attributes = FILE_ATTRIBUTE_NORMAL;
    if (mode & dfNoBuffering) {
        args.attributes |= FILE_FLAG_NO_BUFFERING;
    }
    if (mode & dfDeleteOnClose) {
        args.attributes |= FILE_FLAG_DELETE_ON_CLOSE;
    }
    return args;
}

TDFileStream::TDFileStream(const std::string& fileName, TDFileMode mode)
    : TDFileStream(fileName, mode, OpenFileHandle(fileName, mode)) {}

TDFileStream::TDFileStream(const std::string& fileName, TDFileMode mode,
                           std::pair<HANDLE, bool> opened)
    : THandleStream(opened.first),
      notify_((mode & (dfWrite | dfDeleteOnClose)) != 0),
      fileName_(fileName),
      openedExisting_(opened.second) {}

TDFileStream::~TDFileStream() {
    const HANDLE handle = Handle();
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return;
    }
    CloseHandle(handle);
    if (notify_) {
        SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PATHA, fileName_.c_str(), nullptr);
    }
}

std::size_t TDFileStream::WriteString(std::string_view text) {
    // One write for any text a program of this kind produces; a text beyond
    // what one call takes goes in pieces until one falls short.
    constexpr std::size_t MaxPiece = 0x7FFFFFFF;
    std::size_t written = 0;
    while (written < text.size()) {
        const auto piece = static_cast<std::uint32_t>(std::min(text.size() - written, MaxPiece));
        const std::uint32_t done = Write(text.data() + written, piece);
        written += done;
        if (done < piece) {
            break;
        }
    }
    return written;
}

}  // namespace tarnix
