// The demo board's own type K thermocouple: EMF from the ITS-90 reference
// polynomials rather than the program's table, so that a wrong entry in the
// program's conversion shows up against the board instead of cancelling out.
#pragma once

namespace tarnix::sim {

// EMF in mV of a type K thermocouple at a temperature in °C with its reference
// junction at 0 °C; the polynomials hold from -270 °C to 1372 °C.
double TypeKReferenceMillivolts(double celsius);

}  // namespace tarnix::sim
