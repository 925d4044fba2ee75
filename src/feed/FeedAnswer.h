// What an engine's answer to one batch means for the batch: accepted, stored
// with some points dropped, to be offered again in smaller batches, or a
// failure to say and try again. Only a whole answer gets here; the transport's
// own failures are failures.
//   204                                        accepted
//   400 {"error":"partial write: … dropped=5"} accepted, 5 points dropped
//   422 {"message":"partial write: dropped=5"} the same
//   400 {"error":"partial write of line protocol occurred","data":[{"line_number":2,…},…]}
//                                              accepted, the lines listed dropped
//   the same listing every line of the batch   refused: nothing was stored
//   the same listing a hundred lines or cut    smaller batches (see Outcome::Uncounted)
//   413                                        too large: offered in halves
//   307 Location: http://elsewhere/write       refused, never followed
//   404 {"error":"database not found: …"}      refused
//   503, 429, 408                              unreachable: it heals by itself
#pragma once

#include <cstddef>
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
        // A partial write whose answer does not tell whether any line was
        // stored: a list of rejected lines as long as the engine ever lists,
        // or a list cut off. The batch is offered again in
        // smaller ones until an answer can be counted; a line the engine
        // already stored is stored again as the same point, so nothing is
        // doubled.
        Uncounted,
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

// An engine's answer as read.
struct EngineAnswer {
    int status = 0;
    // Its Location header; empty without one.
    std::string location;
    // The first of its body's words.
    std::string words;
    // Whether words are the whole body.
    bool wordsWhole = true;
};

// The most rejected lines an engine lists in one answer (InfluxDB 3 lists a
// hundred): a list this long may have been cut short by the engine.
constexpr std::size_t LongestRejectedList = 100;

// The meaning of a whole answer to a batch of lines lines.
FeedAnswer JudgeAnswer(const EngineAnswer& answer, std::size_t lines);

// The engine's words on one line and cut short, as the event log shows them.
std::string OneLine(std::string words);

}  // namespace tarnix
