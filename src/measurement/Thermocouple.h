// The letter-designated thermocouple types and NIST's ITS-90 functions for
// each: the reference function (the EMF of a temperature, reference junction
// at 0 °C) over the temperatures NIST publishes it for, and NIST's approximate
// inverse (the temperature of an EMF) over the EMFs it publishes that for,
// within the error band it gives. Type K's readings keep the program's own
// table (TypeK.h); its NIST functions are here beside the others'.
#pragma once

#include <optional>
#include <string_view>

namespace tarnix {

enum class ThermocoupleType { J, K, T, E, N, R, S, B };

inline constexpr ThermocoupleType AllThermocoupleTypes[] = {
    ThermocoupleType::J, ThermocoupleType::K, ThermocoupleType::T, ThermocoupleType::E,
    ThermocoupleType::N, ThermocoupleType::R, ThermocoupleType::S, ThermocoupleType::B};

// 'J', 'K', …
char ThermocoupleLetter(ThermocoupleType type);
// The type of a letter in either case ("j", "S"); none for anything else.
std::optional<ThermocoupleType> ThermocoupleTypeOf(std::string_view text);

struct CelsiusRange {
    double lowest = 0;
    double highest = 0;
};

// Where NIST's reference function holds.
CelsiusRange ReferenceRange(ThermocoupleType type);
// Where NIST's inverse holds: narrower at the cold end, and for type B only
// from 250 °C, below which one EMF has two temperatures.
CelsiusRange InverseRange(ThermocoupleType type);

// The EMF in mV of celsius, reference junction at 0 °C; none outside the
// reference range.
std::optional<double> ReferenceMillivolts(ThermocoupleType type, double celsius);

// The temperature in °C of an EMF in mV, reference junction at 0 °C; none
// outside the inverse's EMFs.
std::optional<double> InverseCelsius(ThermocoupleType type, double millivolts);

// A thermocouple's temperature in °F from the EMF measured at the board's
// terminals (mV) and the terminals' (the cold junction's) temperature in °F.
// Type K goes through the program's table, as every reading has; the other
// types through NIST's functions: the cold junction's EMF in the same type
// added, and the temperature of the sum. None where either function gives
// none.
std::optional<double> ThermocoupleFahrenheit(ThermocoupleType type, double measuredMillivolts,
                                             double coldJunctionF);

}  // namespace tarnix
