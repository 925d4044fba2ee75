/*
 * Keeps a memory device context for the object's whole life and swaps pixel sections in and out of
 * it as the size changes. SetWidth and SetHeight go through SetSize, which builds the new section,
 * copies the shared pixels and only then frees the old one. GDI and direct access share the same
 * memory, so GDI's batched drawing is flushed before the bytes are touched.
 */
#include "chart/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/Exception.h"
#include "common/SystemErrorText.h"

namespace tarnix {

Bitmap::Bitmap() {
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ == nullptr) {
        throw Exception("Cannot create a bitmap drawing surface: " +
                        SystemErrorText(GetLastError()));
    }
    initialBitmap_ = GetCurrentObject(dc_, OBJ_BITMAP);
}

Bitmap::~Bitmap() {
    // A bitmap cannot be deleted while it is selected into a device context, so the first one goes
    // back in.
    SelectObject(dc_, initialBitmap_);
    if (dib_ != nullptr) {
        DeleteObject(dib_);
    }
    DeleteDC(dc_);
}

void Bitmap::SetWidth(int width) {
    SetSize(width, height_);
}

void Bitmap::SetHeight(int height) {
    SetSize(width_, height);
}

void Bitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) {
        return;
    }

    HBITMAP newDib = nullptr;
    void* newBits = nullptr;
    // One side may be 0 while the other is remembered: on a new bitmap SetWidth(100) stores 100 x
    // 0 without pixels, and SetHeight(50) then creates them.
    if (width > 0 && height > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down: row 0 first in memory
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        newDib = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &newBits, nullptr, 0);
        if (newDib == nullptr || newBits == nullptr) {
            // Saved before DeleteObject, which may overwrite the thread's last error.
            const DWORD error = GetLastError();
            if (newDib != nullptr) {
                DeleteObject(newDib);
            }
            throw Exception("Cannot create a bitmap of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels: " + SystemErrorText(error));
        }
    }

    // Finishes drawing still pending on the old pixels, which are copied below.
    GdiFlush();
    SelectObject(dc_, newDib != nullptr ? static_cast<HGDIOBJ>(newDib) : initialBitmap_);
    if (newDib != nullptr) {
        PatBlt(dc_, 0, 0, width, height, PATCOPY);
        // The fill must be done before the copy, or it could land on top of the kept pixels.
        GdiFlush();
        if (dib_ != nullptr) {
            const int keptRows = std::min(height, height_);
            const std::size_t keptBytes = static_cast<std::size_t>(std::min(width, width_)) * 4;
            auto* to = static_cast<std::uint8_t*>(newBits);
            // Copied row by row because the strides differ: from 2 x 3 to 4 x 2, two rows of 8
            // bytes move from offsets 0 and 8 to 0 and 16.
            for (int y = 0; y < keptRows; ++y) {
                std::memcpy(to + static_cast<std::size_t>(y) * width * 4,
                            bits_ + static_cast<std::size_t>(y) * width_ * 4, keptBytes);
            }
        }
    }
    if (dib_ != nullptr) {
        DeleteObject(dib_);
    }
    dib_ = newDib;
    bits_ = static_cast<std::uint8_t*>(newBits);
    width_ = width;
    height_ = height;
    // Called last, so that an override already sees the new size and memory.
    PixelMemoryChanged();
}

std::uint8_t* Bitmap::ScanLine(int y) const {
    // A bitmap of width 0 can still have a height, so a row in range may have no memory.
    if (y < 0 || y >= height_ || bits_ == nullptr) {
        throw Exception("Scan line " + std::to_string(y) + " is off the bitmap.");
    }
    GdiFlush();
    return bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(Stride());
}

}  // namespace tarnix
