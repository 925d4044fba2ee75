// The one text form of a reading, shared by the CSV row, the DDE table and the
// hover readout.
#pragma once

#include <cstdint>
#include <string>

namespace tarnix {

// Empty for NoReading; otherwise fixed point with exactly three decimals,
// rounded first to 15 significant digits and then to three decimals with
// halves away from zero ("71.327", "-12.500", "0.000" for -0.0004), with
// decimalSeparator (the user's decimal symbol) before the decimals.
std::string FormatReading(double x, char decimalSeparator);

// The text of a reading already rounded to thousandths (ShownThousandths):
// FormatReading(x, d) is FormatThousandths(ShownThousandths(x), d) for every
// finite x with |x| < 10^15.
std::string FormatThousandths(std::int64_t thousandths, char decimalSeparator);

// The thousandths FormatReading shows for a finite x with |x| < 10^15: its
// digits without the decimal separator, signed (71.327 is 71327, -0.0625 is
// -63, -0.0004 is 0). The history keeps readings in this form.
std::int64_t ShownThousandths(double x);

}  // namespace tarnix
