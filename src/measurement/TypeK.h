// Type K thermocouple: A/D counts to millivolts, and EMF to and from degrees
// Fahrenheit through the reference table (reference junction at 32 °F).
#pragma once

#include <array>

namespace tarnix {

constexpr int TypeKTableFirst = -45;  // index of the -450 °F entry
constexpr int TypeKTableLast = 250;   // index of the 2500 °F entry
constexpr int TypeKTableSize = TypeKTableLast - TypeKTableFirst + 1;

// EMF in mV at 10·i °F for i = -45 … 250; element 0 is the -450 °F entry.
extern const std::array<double, TypeKTableSize> TypeKTable;

// The table entry for index i (-45 … 250).
inline double TypeKEntry(int i) {
    return TypeKTable[i - TypeKTableFirst];
}

// Counts of a thermocouple channel on the ±1 V range to mV (0 mV at 32768).
double CountsToMillivolts(double counts);

// Type K EMF of a temperature; pinned to the table's ends outside it.
double FahrenheitToMillivolts(double fahrenheit);

// Temperature of a type K EMF, limited to -450 … 2500 °F.
double MillivoltsToFahrenheit(double millivolts);

}  // namespace tarnix
