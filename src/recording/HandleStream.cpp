/*
 * Passes stream calls straight to the Win32 file functions, with no buffering and no position of
 * its own: reads, writes and seeks share the handle's file pointer. Failures come back as 0 or -1,
 * and the system's last error is left for the caller to read.
 */
#include "recording/HandleStream.h"

namespace tarnix {

bool THandleStream::SetSize(std::int64_t newSize) {
    // SetEndOfFile cuts or extends at the current pointer, so the seek must succeed first. The
    // position stays at newSize afterwards.
    return Seek(newSize, SeekOrigin::Beginning) == newSize && SetEndOfFile(handle_) != 0;
}

std::uint32_t THandleStream::Read(void* buffer, std::uint32_t count) {
    DWORD read = 0;
    // At the end of a file the call succeeds with zero bytes, so a result of 0 does not by itself
    // mean failure.
    if (!ReadFile(handle_, buffer, count, &read, nullptr)) {
        return 0;
    }
    return read;
}

std::uint32_t THandleStream::Write(const void* buffer, std::uint32_t count) {
    DWORD written = 0;
    if (!WriteFile(handle_, buffer, count, &written, nullptr)) {
        return 0;
    }
    return written;
}

std::int64_t THandleStream::Seek(std::int64_t offset, SeekOrigin origin) {
    // The starting choice also covers SeekOrigin::Beginning, which has no branch below.
    DWORD method = FILE_BEGIN;
    if (origin == SeekOrigin::Current) {
        method = FILE_CURRENT;
    } else if (origin == SeekOrigin::End) {
        method = FILE_END;
    }
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(handle_, distance, &position, method)) {
        return -1;
    }
    return position.QuadPart;
}

std::int64_t THandleStream::Size() const {
    LARGE_INTEGER size;
    // Asks for the length without moving the file pointer, so a read or write in progress keeps
    // its place.
    if (!GetFileSizeEx(handle_, &size)) {
        return -1;
    }
    return size.QuadPart;
}

}  // namespace tarnix
