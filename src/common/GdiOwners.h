// Owners of the system's drawing resources: each frees what it holds when it
// goes, so that no painter or window deletes a pen, a device context or a
// bitmap by hand, and an exception on the way leaks nothing.
#pragma once

#include <windows.h>

#include <utility>

#include "common/OwnedHandle.h"

namespace tarnix {

// A pen, brush, font or bitmap, deleted when the owner goes. An object must
// not be selected into a device context when it is deleted: an owner of a
// device context that has one selected is declared after it, so that it goes
// first.
template <class Object>
struct GdiObjectTraits {
    using Handle = Object;
    static bool Valid(Object) { return true; }
    static void Free(Object object) { DeleteObject(object); }
};

template <class Object>
using GdiObject = OwnedHandle<GdiObjectTraits<Object>>;

using Pen = GdiObject<HPEN>;
using Brush = GdiObject<HBRUSH>;
using Font = GdiObject<HFONT>;
using BitmapHandle = GdiObject<HBITMAP>;

// A memory device context, deleted when the owner goes.
class MemoryDc {
public:
    // Compatible with like (the screen when null); Get() is null when the
    // system could not make one.
    explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    ~MemoryDc() {
        if (dc_ != nullptr) {
            DeleteDC(dc_);
        }
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// A window's device context (the screen's for a null window), released when
// the owner goes.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() {
        if (dc_ != nullptr) {
            ReleaseDC(window_, dc_);
        }
    }
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// The paint of one WM_PAINT: BeginPaint when made, EndPaint when gone.
class PaintDc {
public:
    explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    ~PaintDc() { EndPaint(window_, &paint_); }
    HDC Get() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// An object selected into a device context for a while: what was selected
// before comes back when the owner goes. A null object selects nothing.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object)
        : dc_(dc), before_(object != nullptr ? SelectObject(dc, object) : nullptr) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (before_ != nullptr) {
            SelectObject(dc_, before_);
        }
    }

private:
    HDC dc_;
    HGDIOBJ before_;
};

}  // namespace tarnix
