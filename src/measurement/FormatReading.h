// The one text form of a reading, shared by the CSV row, the DDE table and the
// hover readout, and the decimal symbol it uses.
#pragma once

#include <string>

namespace tarnix {

// The decimal symbol of the user's regional settings; a point until the
// application reads the settings, and again whenever they change.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Empty for NoReading; otherwise fixed point with exactly three decimals,
// rounded first to 15 significant digits and then to three decimals with
// halves away from zero ("71.327", "-12.500", "0.000" for -0.0004).
std::string FormatReading(double x);

}  // namespace tarnix
