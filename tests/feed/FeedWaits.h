// What the feed's Wine tests share: an address from its text, and waiting for
// the feed to reach a state.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "feed/HttpFeed.h"

namespace tarnix::testing {

inline FeedAddress AddressOf(const std::string& text) {
    std::string reason;
    return *ParseFeedAddress(text, reason);
}

// Waits until the feed's state is state, taking its lines into lines.
inline bool AwaitState(HttpFeed& feed, const std::string& state, std::vector<std::string>& lines,
                       int timeoutMs = 60000) {
    for (int waited = 0;; waited += 20) {
        for (std::string& line : feed.TakeLines()) {
            lines.push_back(std::move(line));
        }
        if (feed.StateText() == "Historian: " + state) {
            return true;
        }
        if (waited > timeoutMs) {
            return false;
        }
        Sleep(20);
    }
}

}  // namespace tarnix::testing
