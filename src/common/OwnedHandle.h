// One owner for every kind of system handle that is freed by one call: the
// handle is freed when its owner goes or is reset, so that no part frees one
// by hand and an exception on the way leaks none. Traits say how:
//   struct Traits {
//       using Handle = HANDLE;
//       static bool Valid(Handle);   // false for what a failing call gives
//       static void Free(Handle);
//   };
#pragma once

#include <utility>

namespace tarnix {

template <class Traits>
class OwnedHandle {
public:
    using Handle = typename Traits::Handle;

    OwnedHandle() = default;
    // Takes handle over; one that is not Valid is no handle.
    explicit OwnedHandle(Handle handle) { Reset(handle); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.Release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { Reset(); }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // Frees the handle held, if any, and takes handle over.
    void Reset(Handle handle = nullptr) {
        if (handle_ != nullptr) {
            Traits::Free(handle_);
        }
        handle_ = handle != nullptr && Traits::Valid(handle) ? handle : nullptr;
    }
    // Hands the handle over to whoever takes it (the clipboard, say): it is no
    // longer freed here.
    Handle Release() { return std::exchange(handle_, nullptr); }

private:
    Handle handle_ = nullptr;
};

}  // namespace tarnix
