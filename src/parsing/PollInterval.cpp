#include "parsing/PollInterval.h"

#include "parsing/IntegerText.h"

namespace tarnix {

std::uint32_t IntervalSecondsFromText(const std::string& text) {
    const std::int32_t n = TextToInteger(text);
    if (n <= 0) {
        return 1;
    }
    // Beyond this the milliseconds would wrap around 32 bits into a short,
    // unrelated interval.
    if (static_cast<std::uint32_t>(n) > LongestIntervalSeconds) {
        return LongestIntervalSeconds;
    }
    return static_cast<std::uint32_t>(n);
}

std::string IntervalCaption(std::uint32_t seconds) {
    return "Every " + std::to_string(seconds) + "sec";
}

std::uint32_t IntervalMilliseconds(std::uint32_t seconds) {
    return seconds * 1000;
}

}  // namespace tarnix
