/*
 * Finds the first poll at or after the time, then compares it with the one before.
 */
#include "trend/HoverPoll.h"

#include <algorithm>

namespace tarnix {

std::size_t NearestPoll(const History& history, LocalSeconds time, std::size_t from,
                        std::size_t to) {
    if (from >= to) {
        return to;
    }
    const std::size_t after = std::clamp(history.FirstAtOrAfter(time), from, to);
    if (after == to) {
        return to - 1;
    }
    if (after == from) {
        return from;
    }
    const LocalSeconds before = history.TimeAt(after - 1);
    // A tie goes to the earlier poll: with polls at 100 and 110, time 105 gives 5 <= 5 and takes
    // 100.
    return time - before <= history.TimeAt(after) - time ? after - 1 : after;
}

}  // namespace tarnix
