// Owners for putting data on the clipboard: the memory block, freed unless the
// clipboard took it, and the open clipboard, closed when the owner goes.
#pragma once

#include <windows.h>

#include <cstring>
#include <string_view>
#include <utility>

namespace tarnix {

// A movable global memory block, freed when the owner goes unless released.
class GlobalMemory {
public:
    // A block holding exactly bytes; Get() is null when the system had no
    // memory for it (GetLastError says why).
    explicit GlobalMemory(std::string_view bytes)
        : block_(GlobalAlloc(GMEM_MOVEABLE, bytes.size())) {
        if (block_ != nullptr) {
            std::memcpy(GlobalLock(block_), bytes.data(), bytes.size());
            GlobalUnlock(block_);
        }
    }
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;
    ~GlobalMemory() {
        if (block_ != nullptr) {
            GlobalFree(block_);
        }
    }

    HGLOBAL Get() const { return block_; }
    // The clipboard took the block: it is no longer freed here.
    HGLOBAL Release() { return std::exchange(block_, nullptr); }

private:
    HGLOBAL block_;
};

// The clipboard, opened for owner when made and closed when the owner goes.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    ~OpenedClipboard() {
        if (open_) {
            CloseClipboard();
        }
    }
    // False when another program holds it (GetLastError says why).
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

}  // namespace tarnix
