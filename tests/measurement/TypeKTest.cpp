#include "measurement/TypeK.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarnix {
namespace {

// ITS-90 type K reference function: EMF in mV for t in °C, reference junction 0 °C.
double Its90TypeKMillivolts(double t) {
    if (t < 0) {
        static const double d[] = {0.0,
                                   3.94501280250e-2,
                                   2.36223735980e-5,
                                   -3.28589067840e-7,
                                   -4.99048287770e-9,
                                   -6.75090591730e-11,
                                   -5.74103274280e-13,
                                   -3.10888728940e-15,
                                   -1.04516093650e-17,
                                   -1.98892668780e-20,
                                   -1.63226974860e-23};
        double e = 0, p = 1;
        for (double di : d) {
            e += di * p;
            p *= t;
        }
        return e;
    }
    static const double c[] = {-1.76004136860e-2, 3.89212049750e-2,   1.85587700320e-5,
                               -9.94575928740e-8, 3.18409457190e-10,  -5.60728448890e-13,
                               5.60750590590e-16, -3.20207200030e-19, 9.71511471520e-23,
                               -1.21047212750e-26};
    double e = 0, p = 1;
    for (double ci : c) {
        e += ci * p;
        p *= t;
    }
    return e + 0.1185976 * std::exp(-1.183432e-4 * (t - 126.9686) * (t - 126.9686));
}

TEST(TypeKTable, EveryEntryMatchesTheReferenceFunction) {
    for (int i = TypeKTableFirst; i <= TypeKTableLast; ++i) {
        const double celsius = (10.0 * i - 32.0) / 1.8;
        EXPECT_NEAR(TypeKEntry(i), Its90TypeKMillivolts(celsius), 0.015)
            << "entry " << 10 * i << " °F";
    }
}

TEST(TypeKTable, EndsAndStrictlyRising) {
    EXPECT_EQ(TypeKEntry(-45), -6.456);
    EXPECT_EQ(TypeKEntry(250), 54.845);
    EXPECT_EQ(TypeKEntry(163), 36.836);
    EXPECT_EQ(TypeKEntry(177), 39.922);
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
        EXPECT_NEAR(MillivoltsToFahrenheit(FahrenheitToMillivolts(f)), f, 1e-9) << f << " °F";
    }
}

TEST(MillivoltsToFahrenheit, NanStaysNan) {
    EXPECT_TRUE(std::isnan(MillivoltsToFahrenheit(NAN)));
}

}  // namespace
}  // namespace tarnix
