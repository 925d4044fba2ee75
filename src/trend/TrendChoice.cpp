/*
 * Keeps the list of shown channels, in the order they were chosen, and turns it to and from text.
 * Clicks and typed lists obey the same rules: no channel twice and no more than MaxTrendChannels.
 */
#include "trend/TrendChoice.h"

#include <algorithm>
#include <cstdio>

#include "trend/TrendView.h"

namespace tarnix {

void ChooseOnly(std::vector<int>& channels, int channel) {
    channels.assign(1, channel);
}

bool ToggleChoice(std::vector<int>& channels, int channel) {
    // Looked for before the limit is checked, so that a full trend can still lose a channel.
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

// Text that is empty or only separators gives an empty list, which is not the same as nullopt.
std::optional<std::vector<int>> ReadChannelList(const std::string& text) {
    std::vector<int> channels;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ',' || c == ' ' || c == '\t') {
            ++at;
            continue;
        }
        if (c == '#') {
            ++at;
        }
        int channel = 0;
        std::size_t digits = 0;
        // Four digits at most keep the number from overflowing; in "12345" the 5 is left over, so
        // the entry does not end properly and the text is refused.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            channel = channel * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        const bool ends =
            at == text.size() || text[at] == ',' || text[at] == ' ' || text[at] == '\t';
        // No digits means a lone "#" or a stray character. One bad entry refuses the whole text,
        // and the size is checked before adding, so a full list is accepted but not one more.
        if (digits == 0 || !ends || channel >= ChannelCount ||
            std::find(channels.begin(), channels.end(), channel) != channels.end() ||
            channels.size() == MaxTrendChannels) {
            return std::nullopt;
        }
        channels.push_back(channel);
    }
    return channels;
}

std::string ChannelListText(const std::vector<int>& channels) {
    std::string text;
    for (const int channel : channels) {
        text += (text.empty() ? "" : ", ") + std::to_string(channel);
    }
    return text;
}

std::string TrendFileName(const LocalTime& end) {
    char name[64];
    std::snprintf(name, sizeof name, "Tarnix trend %04d.%02d.%02d %02d.%02d.csv", end.year,
                  end.month, end.day, end.hour, end.minute);
    return name;
}

}  // namespace tarnix
