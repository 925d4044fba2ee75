// The poll the readout under the pointer shows.
#pragma once

#include <cstddef>

#include "history/History.h"

namespace tarnix {

// The index of the poll in [from, to) whose time is nearest to time (the
// earlier of two as near), or to when the range is empty.
std::size_t NearestPoll(const History& history, LocalSeconds time, std::size_t from,
                        std::size_t to);

}  // namespace tarnix
