/*
 * Gives direct access to pixels by looking up a row's address once and reusing it. Reads and
 * writes go through PixelPtrStrict to PixelPtr, which tests the bounds and fills the cache.
 */
#include "chart/ScanBitmap.h"

#include <string>

#include "common/Exception.h"

namespace tarnix {

std::uint32_t ScanBitmap::GetPixel(int x, int y) {
    return *PixelPtrStrict(x, y) & 0x00FFFFFFu;
}

void ScanBitmap::SetPixel(int x, int y, std::uint32_t value) {
    *PixelPtrStrict(x, y) = value;
}

std::uint32_t* ScanBitmap::PixelPtr(int x, int y) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return nullptr;
    }
    // A cache that was cleared, or that no longer matches the height, starts again with null
    // entries.
    if (rowCache_.size() != static_cast<std::size_t>(Height())) {
        rowCache_.clear();
        rowCache_.resize(static_cast<std::size_t>(Height()), nullptr);
    }
    std::uint8_t*& row = rowCache_[static_cast<std::size_t>(y)];
    if (row == nullptr) {
        row = ScanLine(y);  // flushes pending drawing
    } else {
        // A cached address skips ScanLine, so batched GDI drawing must be flushed here, or it
        // could land on top of pixels written afterwards.
        GdiFlush();
    }
    return reinterpret_cast<std::uint32_t*>(row) + x;
}

std::uint32_t* ScanBitmap::PixelPtrStrict(int x, int y) {
    std::uint32_t* pixel = PixelPtr(x, y);
    if (pixel == nullptr) {
        throw Exception("Pixel (" + std::to_string(x) + "," + std::to_string(y) +
                        ") is off the bitmap.");
    }
    return pixel;
}

void ScanBitmap::ClearRowCache() {
    rowCache_.clear();
}

}  // namespace tarnix
