#include "parsing/IntegerText.h"

#include "common/Exception.h"

namespace tarnix {

namespace {

constexpr int MaxHexDigits = 8;
constexpr std::int64_t LargestMagnitude = 2147483648;  // of -2147483648

[[noreturn]] void NotAnInteger(const std::string& text) {
    throw ConvertError("'" + text + "' is not a valid integer value");
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Hexadecimal digits from position at to the end of text.
std::int32_t ReadHex(const std::string& text, std::string::size_type at) {
    if (at == text.size()) {
        NotAnInteger(text);
    }
    std::uint32_t value = 0;
    int significant = 0;
    for (; at < text.size(); ++at) {
        const int digit = HexDigitValue(text[at]);
        if (digit < 0) {
            NotAnInteger(text);
        }
        if (significant > 0 || digit != 0) {
            if (++significant > MaxHexDigits) {
                NotAnInteger(text);
            }
        }
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    // 80000000 … FFFFFFFF stand for the negative numbers of the same bits.
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t TextToInteger(const std::string& text) {
    std::string::size_type at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    if (at < text.size() && (text[at] == '$' || text[at] == 'x' || text[at] == 'X')) {
        return ReadHex(text, at + 1);
    }
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        return ReadHex(text, at + 2);
    }

    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size()) {
        NotAnInteger(text);
    }
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (!IsDecimalDigit(text[at])) {
            NotAnInteger(text);
        }
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > LargestMagnitude) {
            NotAnInteger(text);
        }
    }
    if (!negative && magnitude == LargestMagnitude) {
        NotAnInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace tarnix
