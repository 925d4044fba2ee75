// The shading across a chart bar: one row of pixels, bright a third of the way
// in and fading towards both edges, that gives the bar a rounded, lit look.
#pragma once

#include <cstdint>

namespace tarnix {

// A colour as three single-precision components 0 … 255.
struct ChartColour {
    float Red;
    float Green;
    float Blue;
};

inline constexpr ChartColour BarColour{64.0f, 64.0f, 192.0f};
// The bar of a channel in alarm.
inline constexpr ChartColour AlarmBarColour{224.0f, 48.0f, 32.0f};
inline constexpr ChartColour ShadeColour{0.0f, 0.0f, 0.0f};

// Entries first … first + count − 1 of a bar row n pixels wide, written to out
// as pixels 0x00RRGGBB. Entry k blends shade by e = |k·1.5/n − 0.5| and colour
// by f = 1 − e (step, e and f in single precision), each component rounded half
// to even. Asking for a part of the row lets a clipped bar compute only what
// shows. Requires n ≥ 1 and 0 ≤ first, first + count ≤ n.
void BarGradientRow(std::int64_t n, std::int64_t first, std::int64_t count,
                    const ChartColour& colour, const ChartColour& shade, std::uint32_t* out);

}  // namespace tarnix
