/*
 * Computes the EMF in two branches that meet at 0 °C: a polynomial below, and another polynomial
 * plus a bell-shaped term from 0 °C up. At 0 °C that term is about 0.0176 mV and cancels the upper
 * polynomial's constant.
 */
#include "TypeKReference.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace tarnix::sim {

namespace {

// Coefficients of t^0, t^1, … with t in °C, from 0 °C up.
constexpr std::array<double, 10> AboveZero = {
    -1.76004136860e-2, 3.89212049750e-2,   1.85587700320e-5,  -9.94575928740e-8,
    3.18409457190e-10, -5.60728448890e-13, 5.60750590590e-16, -3.20207200030e-19,
    9.71511471520e-23, -1.21047212750e-26};

// The bump near 127 °C that the polynomial above zero alone does not follow.
constexpr double BumpScale = 0.1185976;
// Already carries the minus sign, so the exponential is 1 at the centre and falls off on both
// sides.
constexpr double BumpWidth = -1.183432e-4;
constexpr double BumpCentre = 126.9686;

// Coefficients of t^0, t^1, … below 0 °C.
constexpr std::array<double, 11> BelowZero = {0.0,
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

// Works from the highest coefficient down, so three coefficients give (c2 * t + c1) * t + c0
// without computing powers. The loop tests i before lowering it, which lets the unsigned index
// reach 0 and stop.
template <std::size_t N>
double Polynomial(const std::array<double, N>& coefficients, double t) {
    double sum = 0.0;
    for (std::size_t i = N; i-- > 0;) {
        sum = sum * t + coefficients[i];
    }
    return sum;
}

}  // namespace

double TypeKReferenceMillivolts(double celsius) {
    if (celsius < 0.0) {
        return Polynomial(BelowZero, celsius);
    }
    const double offset = celsius - BumpCentre;
    return Polynomial(AboveZero, celsius) + BumpScale * std::exp(BumpWidth * offset * offset);
}

}  // namespace tarnix::sim
