// A span of time as the event log says it, in whole seconds: "12 s",
// "2 min 5 s", "30 h 0 min 7 s".
#pragma once

#include <chrono>
#include <string>

namespace tarnix {

std::string DurationText(std::chrono::milliseconds span);

}  // namespace tarnix
