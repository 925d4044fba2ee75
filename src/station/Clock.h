// The system's local date and time, as a poll takes it.
#pragma once

#include "common/LocalTime.h"

namespace tarnix {

LocalTime CurrentLocalTime();

}  // namespace tarnix
