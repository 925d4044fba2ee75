// Feeds arbitrary text to the interval reader: every text is either a number
// or the one conversion error, the interval always lands in 1 … 4294967 s, and
// plain decimal texts agree with the C library's reading.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/Exception.h"
#include "parsing/IntegerText.h"
#include "parsing/PollInterval.h"

namespace {

// Leading spaces, an optional sign and 1 … 18 decimal digits, nothing else.
bool IsPlainDecimal(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) {
        return false;
    }
    if (text[i] == '+' || text[i] == '-') {
        ++i;
    }
    const std::size_t digits = text.size() - i;
    return digits >= 1 && digits <= 18 &&
           text.find_first_not_of("0123456789", i) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) {
        return 0;  // window and command-line texts end at their first NUL
    }
    bool converted = false;
    std::int32_t value = 0;
    try {
        value = tarnix::TextToInteger(text);
        converted = true;
    } catch (const tarnix::ConvertError& e) {
        if (e.Message() != "'" + text + "' is not a valid integer value") {
            __builtin_trap();
        }
    }

    if (IsPlainDecimal(text)) {
        errno = 0;
        const long long expected = std::strtoll(text.c_str(), nullptr, 10);
        const bool fits = expected >= INT32_MIN && expected <= INT32_MAX;
        if (converted != fits || (fits && value != expected)) {
            __builtin_trap();
        }
    }

    if (converted) {
        const std::uint32_t seconds = tarnix::IntervalSecondsFromText(text);
        if (seconds < 1 || seconds > tarnix::LongestIntervalSeconds) {
            __builtin_trap();
        }
    }
    return 0;
}
