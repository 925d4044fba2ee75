#include "feed/FeedAnswer.h"

#include <algorithm>
#include <cctype>

namespace tarnix {

namespace {

// The engine's words in an answer are cut to this when said.
constexpr std::size_t LongestWords = 300;

// "5000 points" from an engine's "partial write: … dropped=5000".
std::string DroppedPoints(const std::string& words) {
    const std::string::size_type at = words.rfind("dropped=");
    std::string digits;
    for (std::size_t k = at == std::string::npos ? words.size() : at + 8;
         k < words.size() && std::isdigit(static_cast<unsigned char>(words[k])) != 0 &&
         digits.size() < 12;
         ++k) {
        digits += words[k];
    }
    if (digits.empty()) {
        return "some points";
    }
    return digits + (digits == "1" ? " point" : " points");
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

FeedAnswer JudgeAnswer(int status, const std::string& location, const std::string& words) {
    if (status >= 200 && status < 300) {
        return FeedAnswer::Accepted();
    }
    const std::string why = "HTTP " + std::to_string(status);
    const std::string shown = OneLine(words);
    if (status >= 300 && status < 400) {
        const std::string to = OneLine(location);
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
    // The engine stored the batch but would not keep some of its points:
    // those are gone whatever is sent again, and the polls after them go on.
    if (status >= 400 && status < 500 && words.find("partial write") != std::string::npos) {
        return FeedAnswer{
            FeedAnswer::Outcome::AcceptedPartly, {}, why + ": " + shown, DroppedPoints(words)};
    }
    const bool heals = status == 408 || status == 429 || status >= 500;
    return FeedAnswer::Failure(heals ? FeedFailure::Unreachable : FeedFailure::Refused,
                               why + (shown.empty() ? "" : ": " + shown));
}

}  // namespace tarnix
