// Fills a rectangle of a scan bitmap with the shaded bar row, writing the pixels
// directly rather than through GDI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "chart/BarGradient.h"
#include "chart/ScanBitmap.h"

namespace tarnix {

// Fills the pixels from (left, top) to (right, bottom), both corners inclusive
// and taken in either order, with rows shaded from colour to ShadeColour across
// the rectangle's full width, clipped to the bitmap. rowBuffer is scratch space
// the caller keeps between calls, so that filling allocates only when a wider
// row than ever before is needed.
void FillBarGradient(ScanBitmap& bitmap, const RECT& rectangle, const ChartColour& colour,
                     std::vector<std::uint32_t>& rowBuffer);

}  // namespace tarnix
