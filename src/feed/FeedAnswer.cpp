#include "feed/FeedAnswer.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace tarnix {

namespace {

// The engine's words in an answer are cut to this when said.
constexpr std::size_t LongestWords = 300;

// N from an engine's "partial write: … dropped=N"; none without a count.
std::optional<std::size_t> DroppedCount(const std::string& words) {
    const std::string::size_type at = words.rfind("dropped=");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::size_t count = 0;
    std::size_t digits = 0;
    for (std::size_t k = at + 8;
         k < words.size() && digits < 12 && std::isdigit(static_cast<unsigned char>(words[k])) != 0;
         ++k, ++digits) {
        count = count * 10 + static_cast<std::size_t>(words[k] - '0');
    }
    return digits == 0 ? std::nullopt : std::optional<std::size_t>(count);
}

// The rejected lines an answer lists, one "line_number" key each; none when
// it lists none. Inside a JSON string a quote is escaped, so a station's name
// in an "original_line" cannot pass for the key.
std::optional<std::size_t> ListedLines(const std::string& words) {
    constexpr std::string_view key = "\"line_number\"";
    std::size_t count = 0;
    for (std::size_t at = words.find(key); at != std::string::npos;
         at = words.find(key, at + key.size())) {
        ++count;
    }
    return count == 0 ? std::nullopt : std::optional<std::size_t>(count);
}

std::string Points(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " point" : " points");
}

// A 4xx answer saying that the engine stored the batch but would not keep some
// of its lines: those are gone whatever is sent again, and the polls after
// them go on. InfluxDB 1.x and 2.x count the points they dropped (points
// beyond the retention, say: never to be stored, so let go even when they
// were all of them). InfluxDB 3 lists the lines it rejected and answers so
// also when it stored none: every line listed is a refusal like any other,
// and a list that may have been cut short is no count.
FeedAnswer JudgePartialWrite(const EngineAnswer& answer, std::size_t lines,
                             const std::string& why) {
    const std::string shown = OneLine(answer.words);
    const std::optional<std::size_t> listed = ListedLines(answer.words);
    if (!listed) {
        const std::optional<std::size_t> dropped = DroppedCount(answer.words);
        return FeedAnswer{FeedAnswer::Outcome::AcceptedPartly,
                          {},
                          why + ": " + shown,
                          dropped ? Points(*dropped) : "some points"};
    }
    if (*listed >= lines) {
        const std::string all = lines == 1 ? "its one line" : "all " + std::to_string(lines);
        return FeedAnswer::Failure(FeedFailure::Refused, why + ", " + all + " rejected: " + shown);
    }
    if (!answer.wordsWhole || *listed >= LongestRejectedList) {
        return FeedAnswer{
            FeedAnswer::Outcome::Uncounted, FeedFailure::Refused, why + ": " + shown, {}};
    }
    return FeedAnswer{FeedAnswer::Outcome::AcceptedPartly, {}, why + ": " + shown, Points(*listed)};
}

}  // namespace

std::string OneLine(std::string words) {
    std::replace_if(
        words.begin(), words.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; },
        ' ');
    while (!words.empty() && words.back() == ' ') {
        words.pop_back();
    }
    if (words.size() > LongestWords) {
        words.resize(LongestWords);
        words += "...";
    }
    return words;
}

FeedAnswer JudgeAnswer(const EngineAnswer& answer, std::size_t lines) {
    const int status = answer.status;
    if (status >= 200 && status < 300) {
        return FeedAnswer::Accepted();
    }
    const std::string why = "HTTP " + std::to_string(status);
    const std::string shown = OneLine(answer.words);
    if (status >= 300 && status < 400) {
        const std::string to = OneLine(answer.location);
        return FeedAnswer::Failure(FeedFailure::Refused,
                                   why + " to " + (to.empty() ? "no address" : to) +
                                       " (a redirect, which the feed does not follow)");
    }
    if (status == 413) {
        return FeedAnswer{FeedAnswer::Outcome::TooLarge,
                          FeedFailure::Refused,
                          why + (shown.empty() ? "" : ": " + shown),
                          {}};
    }
    if (status >= 400 && status < 500 && answer.words.find("partial write") != std::string::npos) {
        return JudgePartialWrite(answer, lines, why);
    }
    const bool heals = status == 408 || status == 429 || status >= 500;
    return FeedAnswer::Failure(heals ? FeedFailure::Unreachable : FeedFailure::Refused,
                               why + (shown.empty() ? "" : ": " + shown));
}

}  // namespace tarnix
