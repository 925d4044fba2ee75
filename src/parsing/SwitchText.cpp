#include "parsing/SwitchText.h"

#include <algorithm>

namespace tarnix {

std::optional<unsigned> DecimalNumber(const std::string& text, unsigned most) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const unsigned value = static_cast<unsigned>(std::stoul(text));
    if (value > most) {
        return std::nullopt;
    }
    return value;
}

std::string QuotedValue(const std::string& value) {
    const bool printable = std::all_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) >= ' ' && c != 0x7F;
    });
    return printable && value.size() <= 64 ? " \"" + value + "\"" : "";
}

}  // namespace tarnix
