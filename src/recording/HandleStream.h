// A stream that reads, writes and seeks through a Win32 file handle it is
// given. It does not own the handle: whoever opened it closes it.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tarnix {

enum class SeekOrigin { Beginning, Current, End };

class THandleStream {
public:
    explicit THandleStream(HANDLE handle) : handle_(handle) {}
    virtual ~THandleStream() = default;

    THandleStream(const THandleStream&) = delete;
    THandleStream& operator=(const THandleStream&) = delete;

    HANDLE Handle() const { return handle_; }

    // Moves to newSize and ends the file there (cutting off or extending it);
    // false when the system refuses.
    virtual bool SetSize(std::int64_t newSize);

    // The number of bytes read: fewer than count at the end of the file, 0 when
    // the system refuses.
    virtual std::uint32_t Read(void* buffer, std::uint32_t count);

    // The number of bytes written: fewer than count when the write falls short,
    // 0 when the system refuses it.
    virtual std::uint32_t Write(const void* buffer, std::uint32_t count);

    // The new position from the start of the file, or -1 when the system refuses
    // the move.
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin);

    std::int64_t Position() { return Seek(0, SeekOrigin::Current); }

    // The file's length in bytes, or -1 when the system cannot tell.
    std::int64_t Size() const;

private:
    HANDLE handle_;
};

}  // namespace tarnix
