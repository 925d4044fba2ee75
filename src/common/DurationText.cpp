#include "common/DurationText.h"

namespace tarnix {

std::string DurationText(std::chrono::milliseconds span) {
    const long long seconds = (span.count() + 500) / 1000;
    const long long hours = seconds / 3600;
    const long long minutes = seconds / 60 % 60;
    std::string text;
    if (hours > 0) {
        text += std::to_string(hours) + " h ";
    }
    if (hours > 0 || minutes > 0) {
        text += std::to_string(minutes) + " min ";
    }
    return text + std::to_string(seconds % 60) + " s";
}

}  // namespace tarnix
