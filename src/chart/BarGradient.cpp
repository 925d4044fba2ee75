/*
 * Computes part of a row of packed pixels, blending two colours by each pixel's distance from the
 * point a third of the way in.
 */
#include "chart/BarGradient.h"

#include <cmath>

#include "chart/ChartGeometry.h"

namespace tarnix {

namespace {

std::uint32_t Component(float shade, float colour, float e, float f) {
    // Both products are exact in double; only the sum and the final rounding round.
    const int value = RoundHalfEven(double{shade} * e + double{colour} * f);
    // Clamped so that no component spills into its neighbour's byte when BarGradientRow packs the
    // three.
    return static_cast<std::uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

void BarGradientRow(std::int64_t n, std::int64_t first, std::int64_t count,
                    const ChartColour& colour, const ChartColour& shade, std::uint32_t* out) {
    const float step = 1.5f / static_cast<float>(n);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t k = first + i;
        // For n = 6 the step is 0.25 and e runs 0.5, 0.25, 0, 0.25, 0.5, 0.75, so the right edge
        // takes more shade than the left.
        const float e = static_cast<float>(std::fabs(static_cast<double>(k) * step - 0.5));
        const float f = 1.0f - e;
        out[i] = Component(shade.Red, colour.Red, e, f) << 16 |
                 Component(shade.Green, colour.Green, e, f) << 8 |
                 Component(shade.Blue, colour.Blue, e, f);
    }
}

}  // namespace tarnix
