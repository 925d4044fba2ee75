/*
 * Pins how a reading becomes text: three decimals, halves away from zero, nothing for the marker,
 * and the caller's decimal symbol.
 */
#include "measurement/FormatReading.h"

#include <gtest/gtest.h>

#include "measurement/Readings.h"

namespace tarnix {
namespace {

TEST(FormatReading, RoundsToThreeDecimalsHalfAwayFromZero) {
    // A value that rounds to zero loses its sign, as -0.0004 does, while -0.0006 keeps it as
    // -0.001. Carries run on into the whole part: 999.9995 becomes 1000.000.
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.0, "0.000"},
        {-0.0, "0.000"},
        {0.0005, "0.001"},
        {0.00049, "0.000"},
        {0.0625, "0.063"},
        {-0.0625, "-0.063"},
        {1.0005, "1.001"},  // just below 1.0005 in binary; 15 digits first
        {-1.0005, "-1.001"},
        {-0.0004, "0.000"},
        {-0.0006, "-0.001"},
        {71.0625, "71.063"},
        {71.327, "71.327"},
        {-12.5, "-12.500"},
        {2499.9996, "2500.000"},
        {2499.9994, "2499.999"},
        {-449.9995, "-450.000"},
        {1234.5, "1234.500"},
        {0.1 + 0.2, "0.300"},
        {999.9995, "1000.000"},
        {123456789.0125, "123456789.013"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatReading(c.x, '.'), c.text) << c.x;
    }
}

TEST(FormatReading, NoReadingIsEmpty) {
    EXPECT_EQ(FormatReading(NoReading, '.'), "");
}

TEST(FormatReading, UsesTheDecimalSeparatorItIsGiven) {
    EXPECT_EQ(FormatReading(71.327, '.'), "71.327");
    EXPECT_EQ(FormatReading(71.327, ','), "71,327");
    EXPECT_EQ(FormatReading(-0.0625, ','), "-0,063");
    // Sixteen whole digits bring neither thousands grouping nor an exponent.
    EXPECT_EQ(FormatReading(1e15, ','), "1000000000000000,000");
}

}  // namespace
}  // namespace tarnix
