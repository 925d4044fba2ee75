/*
 * Checks the shading across one row of a chart bar: half strength at the left edge, full strength
 * a third of the way in, then falling almost to the shade colour at the right. A helper computes
 * whole rows, and the last test asks for short pieces of a row and holds them against the whole.
 */
#include "chart/BarGradient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarnix {
namespace {

std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r << 16 | g << 8 | b;
}

// The row starts as all ones, so an entry left unwritten shows up as a wrong colour and as a top
// byte that is not 0.
std::vector<std::uint32_t> Row(int n, const ChartColour& colour, const ChartColour& shade) {
    std::vector<std::uint32_t> row(static_cast<std::size_t>(n), 0xFFFFFFFFu);
    BarGradientRow(n, 0, n, colour, shade, row.data());
    return row;
}

TEST(BarGradientRow, BarColourOverBlack) {
    // Half bright at the left edge, full a third of the way in, nearly black at
    // the right edge.
    EXPECT_EQ(Row(3, BarColour, ShadeColour),
              (std::vector<std::uint32_t>{Rgb(32, 32, 96), Rgb(64, 64, 192), Rgb(32, 32, 96)}));
    // Entry k lies at k/11 of the width. Entry 3 is still before the peak: 0.5 + 1.5 × 3/11 =
    // 0.909, and 192 × 0.909 rounds to 175 for blue. Entry 10 is past it: 1.5 × 1/11 = 0.136 gives
    // 26.
    EXPECT_EQ(Row(11, BarColour, ShadeColour),
              (std::vector<std::uint32_t>{Rgb(32, 32, 96), Rgb(41, 41, 122), Rgb(49, 49, 148),
                                          Rgb(58, 58, 175), Rgb(61, 61, 183), Rgb(52, 52, 157),
                                          Rgb(44, 44, 131), Rgb(35, 35, 105), Rgb(26, 26, 79),
                                          Rgb(17, 17, 52), Rgb(9, 9, 26)}));
}

TEST(BarGradientRow, ComponentsInRedGreenBlueOrderBlendedWithTheShade) {
    const ChartColour colour{10.0f, 20.0f, 30.0f};
    EXPECT_EQ(Row(3, colour, ShadeColour)[1], 0x000A141Eu);

    // Halfway between shade and colour: 159.5 and 223.5 round to the even 160, 224.
    const ChartColour white{255.0f, 255.0f, 255.0f};
    EXPECT_EQ(
        Row(3, BarColour, white),
        (std::vector<std::uint32_t>{Rgb(160, 160, 224), Rgb(64, 64, 192), Rgb(160, 160, 224)}));
}

TEST(BarGradientRow, PartOfARowMatchesTheWholeRow) {
    for (int n : {1, 2, 7, 11, 25, 101}) {
        const std::vector<std::uint32_t> whole = Row(n, BarColour, ShadeColour);
        for (int first = 0; first < n; first += 3) {
            // The last piece is cut at the end of the row: for n = 7 the pieces start at 0, 3 and
            // 6 and hold 4, 4 and 1 entries.
            const int count = n - first < 4 ? n - first : 4;
            std::vector<std::uint32_t> part(static_cast<std::size_t>(count));
            BarGradientRow(n, first, count, BarColour, ShadeColour, part.data());
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(part[i], whole[first + i]) << "n = " << n << ", entry " << first + i;
            }
        }
        for (std::uint32_t pixel : whole) {
            EXPECT_EQ(pixel & 0xFF000000u, 0u) << "n = " << n;
        }
    }
    // A bar one pixel wide is the half-bright left edge.
    EXPECT_EQ(Row(1, BarColour, ShadeColour)[0], Rgb(32, 32, 96));
}

}  // namespace
}  // namespace tarnix
