// NIST's ITS-90 approximate inverses of the thermocouple types' reference
// functions (the temperature of an EMF, reference junction at 0 °C) over the
// EMFs NIST publishes them for, within the error band it gives, and a
// channel's temperature from the EMF at the board's terminals. Type K's
// readings keep the program's own table (TypeK.h); its inverse is here beside
// the others'.
#pragma once

#include <optional>

#include "measurement/ThermocoupleReference.h"

namespace tarnix {

// Where NIST's inverse holds: narrower at the cold end, and for type B only
// from 250 °C, below which one EMF has two temperatures.
CelsiusRange InverseRange(ThermocoupleType type);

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
