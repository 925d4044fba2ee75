// What the command line's switches share in reading their values and quoting
// them back.
#pragma once

#include <optional>
#include <string>

namespace tarnix {

// Decimal digits only (five at most), no sign, no blank, at most most; none
// otherwise.
std::optional<unsigned> DecimalNumber(const std::string& text, unsigned most);

// The value as the event log quotes it, with a blank before it: printable and
// short, or not at all.
std::string QuotedValue(const std::string& value);

}  // namespace tarnix
