#include "DemoBoard.h"

#include <cmath>

namespace tarnix::sim {

namespace {

constexpr double TwoPi = 6.283185307179586;

// The board's A/D converters: ±1 V over 65536 counts (0 V at 32768) for the
// thermocouple groups, 0–5 V for the group of the LM335 (10 mV per kelvin).
std::uint16_t BipolarCounts(double millivolts) {
    const double counts = std::round(millivolts / 0.030517578125 + 32768.0);
    return static_cast<std::uint16_t>(counts < 0.0 ? 0.0 : counts > 65534.0 ? 65534.0 : counts);
}

std::uint16_t Lm335Counts(double fahrenheit) {
    const double kelvin = (fahrenheit + 459.67) / 1.8;
    return static_cast<std::uint16_t>(std::round(kelvin * 16384.0 / 125.0));
}

// The board's thermocouples follow the reference EMF, not the program's table
// or inverses, so the demo checks the program's conversion instead of
// repeating it.
std::optional<double> ThermocoupleMillivolts(ThermocoupleType type, double fahrenheit) {
    return ReferenceMillivolts(type, (fahrenheit - 32.0) / 1.8);
}

bool IsOpen(int thermocouple) {
    return thermocouple == 13 || thermocouple == 58 || thermocouple == 101;
}

}  // namespace

double ColdJunctionOfWord(std::uint16_t word) {
    return word * 125.0 / 16384.0 * 1.8 - 459.67;
}

std::uint16_t ThermocoupleWord(ThermocoupleType type, double fahrenheit, double coldJunctionF) {
    const std::optional<double> hot = ThermocoupleMillivolts(type, fahrenheit);
    const std::optional<double> cold = ThermocoupleMillivolts(type, coldJunctionF);
    return hot && cold ? BipolarCounts(*hot - *cold) : OpenChannelWord;
}

double DemoColdJunctionF(double seconds) {
    return 72.0 + 0.4 * std::sin(TwoPi * seconds / 900.0);
}

std::optional<double> DemoThermocoupleF(int channel, double seconds) {
    const int tc = channel <= 7 ? channel : channel - 8;
    if (IsOpen(tc)) {
        return std::nullopt;
    }
    // Each thermocouple keeps its own level, swing and period for the whole run.
    double base = 0;
    double swing = 0;
    switch (tc % 5) {
        case 0:  // furnace zones
            base = 1100.0 + tc * 37 % 400;
            swing = 25.0;
            break;
        case 3:  // process lines
            base = 250.0 + tc * 53 % 300;
            swing = 10.0;
            break;
        case 4:  // heat treatment
            base = 600.0 + tc * 29 % 300;
            swing = 15.0;
            break;
        default:  // near ambient: cooling water, the hall
            base = 70.0 + tc * 7 % 15;
            swing = 1.5;
            break;
    }
    const double period = 300.0 + tc * 97 % 900;
    return base + swing * std::sin(TwoPi * seconds / period + 0.7 * tc);
}

std::uint16_t DemoWord(int channel, double seconds) {
    const double coldJunction = DemoColdJunctionF(seconds);
    if (channel == ColdJunctionChannel) {
        return Lm335Counts(coldJunction);
    }
    if (channel > ColdJunctionChannel && channel < 16) {
        // Unwired inputs beside the sensor float a few millivolts above 0 V.
        return static_cast<std::uint16_t>(13 + channel);
    }
    const std::optional<double> fahrenheit = DemoThermocoupleF(channel, seconds);
    if (!fahrenheit) {
        return OpenChannelWord;
    }
    return ThermocoupleWord(ThermocoupleType::K, *fahrenheit, coldJunction);
}

}  // namespace tarnix::sim
