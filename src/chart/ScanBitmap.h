// A 32-bit bitmap with direct, bounds-tested access to its pixels through row
// addresses it caches, for drawing that GDI would make slow (the chart's bars).
#pragma once

#include <cstdint>
#include <vector>

#include "chart/Bitmap.h"

namespace tarnix {

// A pixel in memory is blue, green, red and a fourth byte without meaning; read
// as a little-endian 32-bit value it is 0x00RRGGBB.
class ScanBitmap : public Bitmap {
public:
    // Each operation reaches the pixel through the one below it, so that an
    // override of PixelPtr serves all four.

    // The pixel at (x, y) with its fourth byte cleared; raises off the bitmap.
    virtual std::uint32_t GetPixel(int x, int y);
    // Stores all 32 bits of value at (x, y); raises off the bitmap.
    virtual void SetPixel(int x, int y, std::uint32_t value);
    // Address of pixel (x, y), or nullptr outside the bitmap. Drawing done
    // through the drawing surface before the call is visible there.
    virtual std::uint32_t* PixelPtr(int x, int y);
    // Address of pixel (x, y); outside the bitmap raises tarnix::Exception
    // "Pixel (x,y) is off the bitmap.".
    virtual std::uint32_t* PixelPtrStrict(int x, int y);

    // Forgets every cached row address. The bitmap does this itself whenever its
    // pixel memory moves; calling it more often does no harm.
    void ClearRowCache();

    // One entry per row once filled, nullptr until that row is first reached.
    const std::vector<std::uint8_t*>& RowCache() const { return rowCache_; }

protected:
    void PixelMemoryChanged() override { ClearRowCache(); }

private:
    std::vector<std::uint8_t*> rowCache_;
};

}  // namespace tarnix
