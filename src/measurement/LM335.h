// LM335 cold-junction sensor: 10 mV per kelvin, read on the 0–5 V range.
#pragma once

namespace tarnix {

// Counts of the cold-junction channel to kelvin (5 V over 65536 counts).
double CountsToKelvin(double counts);

}  // namespace tarnix
