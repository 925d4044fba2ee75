// What the trend shows, as the clicks on the main chart's bars choose it: a
// click shows one channel, a Ctrl+click adds or removes one, up to the most a
// trend can show; and the name a saved trend is offered under.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/LocalTime.h"

namespace tarnix {

// A click on a bar: that channel alone.
void ChooseOnly(std::vector<int>& channels, int channel);

// A Ctrl+click: removes a shown channel, or adds one at the end. False, and
// nothing changed, when the trend already shows as many as it can.
bool ToggleChoice(std::vector<int>& channels, int channel);

// The channels typed into the trend's channel box: numbers 0 … 119, each
// once, at most as many as a trend shows, apart by commas or blanks, each
// with a "#" before it or not ("17, 40 #41"). None for anything else.
std::optional<std::vector<int>> ReadChannelList(const std::string& text);

// The same list as the box shows it: "17, 40, 41".
std::string ChannelListText(const std::vector<int>& channels);

// "Tarnix trend 2024.03.07 09.15.csv": named for the end of the span, so that
// the trends saved in a day sort by time and do not overwrite each other.
std::string TrendFileName(const LocalTime& end);

}  // namespace tarnix
