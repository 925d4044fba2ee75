// The plant's names of its channels (from its channel file), in the program's
// text; empty where a channel has none.
#pragma once

#include <array>
#include <string>

#include "measurement/Readings.h"

namespace tarnix {

using ChannelNames = std::array<std::string, ChannelCount>;

// No channel named: the program without a channel file.
inline const ChannelNames NoChannelNames{};

}  // namespace tarnix
