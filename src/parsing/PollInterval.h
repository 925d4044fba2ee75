// The poll interval: how a text from the interval box or the command line
// becomes a number of seconds, the label that shows it, and the timer count.
#pragma once

#include <cstdint>
#include <string>

namespace tarnix {

// The interval before anything is chosen, and the text the box starts with.
constexpr std::uint32_t DefaultIntervalSeconds = 10;
constexpr const char* DefaultIntervalText = "10";

// The longest interval whose milliseconds fit the timer's 32-bit count.
constexpr std::uint32_t LongestIntervalSeconds = 4294967;

// The seconds a text asks for: read with TextToInteger (which raises
// ConvertError for a text that is not a number), then held between 1 and
// LongestIntervalSeconds.
std::uint32_t IntervalSecondsFromText(const std::string& text);

// "Every 10sec".
std::string IntervalCaption(std::uint32_t seconds);

std::uint32_t IntervalMilliseconds(std::uint32_t seconds);

}  // namespace tarnix
