// How many polls one request carries. A batch refused as too large (a proxy's
// or the engine's body limit, HTTP 413), or one whose answer cannot be counted
// (see FeedAnswer), is offered again in halves, down to one poll; the size that
// went through is kept for the batches after it and grows back slowly, so that
// a limit that was lifted is used again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tarnix {

class FeedBatchSize {
public:
    // The most polls a batch carries: about 7.5 MB of 120 readings each.
    static constexpr std::size_t Largest = 5000;
    // Batches accepted whole at the limit before it doubles again.
    static constexpr int GrowAfter = 10;

    std::size_t Limit() const { return limit_; }

    // A batch of polls is to be offered in halves, because of what the
    // engine did ("refuses a batch of 76 polls as too large (HTTP 413)"):
    // false for a single poll, which cannot be split; otherwise the limit is
    // half of polls, and line is the event-log line when the batches first
    // got smaller (once until they are back at their largest).
    bool Split(std::size_t polls, const std::string& happened, std::optional<std::string>& line);
    // A batch of polls went through.
    void Accepted(std::size_t polls);

private:
    std::size_t limit_ = Largest;
    int acceptedAtLimit_ = 0;
};

}  // namespace tarnix
