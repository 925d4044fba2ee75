// What an engine's answer to one batch means for the batch: accepted, stored
// with some points dropped, too large, or a failure to say and try again. Only
// a whole answer gets here; the transport's own failures are failures.
//   204                                        accepted
//   400 {"error":"partial write: … dropped=5"} accepted, 5 points dropped
//   413                                        too large: offered in halves
//   307 Location: http://elsewhere/write       refused, never followed
//   404 {"error":"database not found: …"}      refused
//   503, 429, 408                              unreachable: it heals by itself
#pragma once

#include <string>

#include "feed/FeedHealth.h"

namespace tarnix {

struct FeedAnswer {
    enum class Outcome {
        Accepted,
        // Stored, but the engine dropped some points: why says which.
        AcceptedPartly,
        // HTTP 413, a limit on the request's size.
        TooLarge,
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    FeedFailure failure = FeedFailure::Unreachable;
    // The status and the engine's words, on one line and short.
    std::string why;
    // "5000 points", with AcceptedPartly.
    std::string dropped;

    static FeedAnswer Accepted() { return FeedAnswer{Outcome::Accepted, {}, {}, {}}; }
    static FeedAnswer Failure(FeedFailure failure, std::string why) {
        return FeedAnswer{Outcome::Failed, failure, std::move(why), {}};
    }
};

// The meaning of a whole answer: its status, its Location header (empty
// without one) and the first of its body's words.
FeedAnswer JudgeAnswer(int status, const std::string& location, const std::string& words);

// The engine's words on one line and cut short, as the event log shows them.
std::string OneLine(std::string words);

}  // namespace tarnix
