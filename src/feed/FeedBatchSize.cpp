/*
 * Halves the poll limit when a batch must be split and doubles it after enough accepted batches
 * that filled it.
 */
#include "feed/FeedBatchSize.h"

#include <algorithm>

namespace tarnix {

bool FeedBatchSize::Split(std::size_t polls, const std::string& happened,
                          std::optional<std::string>& line) {
    if (polls <= 1) {
        return false;
    }
    if (limit_ == Largest) {
        line = "The historian " + happened + "; the polls are sent in smaller batches.";
    }
    limit_ = std::min(limit_, polls / 2);
    acceptedAtLimit_ = 0;
    return true;
}

void FeedBatchSize::Accepted(std::size_t polls) {
    // A batch below the limit does not show that the limit's size gets through, so it does not
    // count.
    if (polls < limit_ || limit_ == Largest) {
        return;
    }
    if (++acceptedAtLimit_ >= GrowAfter) {
        limit_ = std::min(Largest, limit_ * 2);
        acceptedAtLimit_ = 0;
    }
}

}  // namespace tarnix
