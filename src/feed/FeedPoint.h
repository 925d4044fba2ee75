// One poll as the historian feed sends it: its UTC second and its readings.
#pragma once

#include <cstdint>

#include "measurement/MilliDegrees.h"

namespace tarnix {

struct FeedPoint {
    std::int64_t utcSeconds = 0;
    MilliReadings thousandths{};
};

}  // namespace tarnix
