// The historian feed: every poll as a point, kept in order until the engine
// accepts it and sent in batches (see HttpTransport) on a thread of its own,
// so that a slow, refusing or silent engine never holds up a poll; what
// happens is told by lines the window's thread takes and says. Every member
// is called on the window's thread. The sending thread ends within a moment
// of being told and is joined at the feed's end, as the board's is; a request
// under way is let go, since the system's HTTP client cannot always break off
// a call.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "feed/FeedPoint.h"
#include "measurement/PollRecord.h"
#include "parsing/FeedSettings.h"

namespace tarnix {

class HttpFeed {
public:
    // The longest one request may take, from connecting to the answer's end.
    static constexpr std::chrono::milliseconds RequestDeadline{30000};

    // station is the tag's value in UTF-8; token the engine's credentials
    // (see FeedAuthorization.h), kept only to be sent. Throws Exception when
    // the system's HTTP client cannot be started.
    HttpFeed(const FeedAddress& address, const std::string& station, const std::string& token,
             std::chrono::milliseconds requestDeadline = RequestDeadline);
    // Stops the sending and waits for its thread, a moment at most. A request
    // under way is broken off where the system can, and otherwise left on its
    // own thread, which touches nothing of the program's: the program never
    // waits for an engine.
    ~HttpFeed() = default;
    HttpFeed(const HttpFeed&) = delete;
    HttpFeed& operator=(const HttpFeed&) = delete;

    // A poll, to be sent (on the window's thread: takes a lock for a copy).
    void Add(const PollRecord& poll);
    // Polls of before this run, oldest first (see FeedQueue::AddEarlier).
    void AddEarlier(const std::vector<FeedPoint>& points);

    // What to say in the event log since the last call.
    std::vector<std::string> TakeLines();
    // "Historian: OK" and the like, for the main window.
    std::string StateText() const;
    // The historian takes the polls sent to it (see FeedHealth::GettingThrough).
    bool GettingThrough() const;

private:
    class Sender;
    std::shared_ptr<Sender> sender_;
    std::jthread sending_;
};

}  // namespace tarnix
