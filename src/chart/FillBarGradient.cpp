/*
 * Builds one shaded row and copies it into each row of a rectangle, since the shading changes
 * across the bar but not down it. The corners are sorted and clipped first, and the pixels are
 * then reached through the bitmap's PixelPtr.
 */
#include "chart/FillBarGradient.h"

#include <algorithm>
#include <cstring>

namespace tarnix {

void FillBarGradient(ScanBitmap& bitmap, const RECT& rectangle, const ChartColour& colour,
                     std::vector<std::uint32_t>& rowBuffer) {
    // 64-bit values keep the width n from overflowing, even for corners at the limits of LONG.
    const std::int64_t left = std::min(rectangle.left, rectangle.right);
    const std::int64_t right = std::max(rectangle.left, rectangle.right);
    const std::int64_t top = std::min(rectangle.top, rectangle.bottom);
    const std::int64_t bottom = std::max(rectangle.top, rectangle.bottom);
    if (right < 0 || left >= bitmap.Width() || bottom < 0 || top >= bitmap.Height()) {
        return;
    }

    // The shading spans the whole bar; only the part inside the bitmap is built
    // and copied, pixel x taking row entry x − left.
    const std::int64_t n = right - left + 1;
    // A bar from −3 to 9 has 13 row entries; in a wide enough bitmap, firstX = 0 starts at entry 3
    // and 10 are built.
    const int firstX = static_cast<int>(std::max<std::int64_t>(left, 0));
    const int lastX = static_cast<int>(std::min<std::int64_t>(right, bitmap.Width() - 1));
    const int firstY = static_cast<int>(std::max<std::int64_t>(top, 0));
    const int lastY = static_cast<int>(std::min<std::int64_t>(bottom, bitmap.Height() - 1));
    const std::size_t count = static_cast<std::size_t>(lastX - firstX + 1);
    if (rowBuffer.size() < count) {
        rowBuffer.resize(count);
    }
    BarGradientRow(n, firstX - left, static_cast<std::int64_t>(count), colour, ShadeColour,
                   rowBuffer.data());

    for (int y = firstY; y <= lastY; ++y) {
        if (std::uint32_t* pixel = bitmap.PixelPtr(firstX, y)) {
            std::memcpy(pixel, rowBuffer.data(), count * sizeof(std::uint32_t));
        }
    }
}

}  // namespace tarnix
