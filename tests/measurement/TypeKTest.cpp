/*
 * Checks the type K table and the conversions between Fahrenheit and millivolts that rest on it.
 * Entry i holds the millivolts at 10 × i °F, for i from -45 to 250, and values between two entries
 * lie on a straight line. Input past an end is pinned to that end in both directions.
 */
#include "measurement/TypeK.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarnix {
namespace {

TEST(TypeKTable, EndsAndStrictlyRising) {
    EXPECT_EQ(TypeKEntry(-45), -6.456);
    EXPECT_EQ(TypeKEntry(250), 54.845);
    EXPECT_EQ(TypeKEntry(163), 36.836);
    EXPECT_EQ(TypeKEntry(177), 39.922);
    // The inverse needs a strictly rising table: two equal entries would give one voltage two
    // temperatures and leave a difference of zero to divide by.
    for (int i = TypeKTableFirst; i < TypeKTableLast; ++i) {
        EXPECT_LT(TypeKEntry(i), TypeKEntry(i + 1)) << "entry " << 10 * i << " °F";
    }
}

TEST(FahrenheitToMillivolts, InterpolatesAndPinsAtTheEnds) {
    const struct {
        double f, mv;
    } cases[] = {
        {72, 0.888},     // 0.843 + 0.2 × 0.225
        {-460, -6.456},  // below the table: pinned, never extrapolated
        {-450, -6.456}, {2500, 54.845}, {2600, 54.845},
        {1630, 36.836}, {32, 0.0},  // the reference junction itself: -0.044 + 0.2 × 0.220
        {-5, -0.798},               // -0.904 + 0.5 × 0.212: floor, not truncation toward zero
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(FahrenheitToMillivolts(c.f), c.mv, 1e-12) << c.f << " °F";
    }
}

TEST(MillivoltsToFahrenheit, EveryEntryGivesItsTemperatureExactly) {
    for (int i = TypeKTableFirst; i <= TypeKTableLast; ++i) {
        EXPECT_EQ(MillivoltsToFahrenheit(TypeKEntry(i)), 10.0 * i) << "entry " << 10 * i << " °F";
    }
}

TEST(MillivoltsToFahrenheit, InterpolatesAndLimits) {
    const struct {
        double mv, f, tolerance;
    } cases[] = {
        {1.5, 90 + 10 * (1.5 - 1.294) / (1.520 - 1.294), 1e-12},  // ≈ 99.115
        {-6.5, -450, 0},
        {-1000, -450, 0},
        {55, 2500, 0},
        {54.845, 2500, 0},
        {54.8449, 2500 - 10 * 0.0001 / 0.189, 1e-9},
        {-6.4559, -450 + 10 * 0.0001 / 0.009, 1e-9},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(MillivoltsToFahrenheit(c.mv), c.f, c.tolerance) << c.mv << " mV";
    }
}

TEST(MillivoltsToFahrenheit, InvertsFahrenheitToMillivoltsAcrossTheTable) {
    // The first guess must never change the answer: sweep the whole table finely.
    for (double f = -449.75; f < 2500; f += 0.5) {
        // The samples fall on quarter degrees, such as -449.75 and -449.25, so none lands on an
        // entry and each one is interpolated both ways.
        EXPECT_NEAR(MillivoltsToFahrenheit(FahrenheitToMillivolts(f)), f, 1e-9) << f << " °F";
    }
}

TEST(MillivoltsToFahrenheit, NanStaysNan) {
    EXPECT_TRUE(std::isnan(MillivoltsToFahrenheit(NAN)));
}

}  // namespace
}  // namespace tarnix
