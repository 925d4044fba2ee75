// The letter-designated thermocouple types and NIST's ITS-90 reference
// function of each: the EMF of a temperature, reference junction at 0 °C,
// over the temperatures NIST publishes it for. Nothing else of the program is
// needed here, so the simulated board makes its EMFs from the same physics
// the program converts them back from (through its own table for type K, and
// NIST's separate inverses for the others).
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

// The EMF in mV of celsius, reference junction at 0 °C; none outside the
// reference range.
std::optional<double> ReferenceMillivolts(ThermocoupleType type, double celsius);

}  // namespace tarnix
