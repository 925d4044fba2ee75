#include "trend/TrendChoice.h"

#include <algorithm>
#include <cstdio>

#include "trend/TrendView.h"

namespace tarnix {

void ChooseOnly(std::vector<int>& channels, int channel) {
    channels.assign(1, channel);
}

bool ToggleChoice(std::vector<int>& channels, int channel) {
    const auto shown = std::find(channels.begin(), channels.end(), channel);
    if (shown != channels.end()) {
        channels.erase(shown);
        return true;
    }
    if (static_cast<int>(channels.size()) >= MaxTrendChannels) {
        return false;
    }
    channels.push_back(channel);
    return true;
}

std::string TrendFileName(const LocalTime& end) {
    char name[64];
    std::snprintf(name, sizeof name, "Tarnix trend %04d.%02d.%02d %02d.%02d.csv", end.year,
                  end.month, end.day, end.hour, end.minute);
    return name;
}

}  // namespace tarnix
