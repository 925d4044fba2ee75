// The owner of a kernel object's handle (a file, a process, a thread, an
// event, a file mapping, a job): it is closed when the owner goes, so that no
// part closes a handle by hand and an exception on the way leaks none.
#pragma once

#include <windows.h>

#include <utility>

namespace tarnix {

class KernelHandle {
public:
    KernelHandle() = default;
    // Takes handle over; null and INVALID_HANDLE_VALUE, what failing calls
    // give, are no handle.
    explicit KernelHandle(HANDLE handle) { Reset(handle); }
    KernelHandle(KernelHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    KernelHandle& operator=(KernelHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;
    ~KernelHandle() { Reset(); }

    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // Closes the handle held, if any, and takes handle over.
    void Reset(HANDLE handle = nullptr) {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }
    // Hands the handle over: it is no longer closed here.
    HANDLE Release() { return std::exchange(handle_, nullptr); }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace tarnix
