// The historian feed: every poll as a point, sent by HTTP POST to the
// engine's write address with the system's HTTP client, on a thread of its
// own so that a slow, refusing or silent engine never holds up a poll. The
// polls not yet accepted wait in order and go in batches once the engine
// answers; what happens is told by lines the window's thread takes and says.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "feed/FeedPoint.h"
#include "measurement/PollRecord.h"
#include "parsing/FeedSettings.h"

namespace tarnix {

class HttpFeed {
public:
    // The most points one request carries.
    static constexpr std::size_t BatchPoints = 5000;

    // station is the tag's value in UTF-8; token the engine's credentials
    // (see FeedAuthorization.h), kept only to be sent. Throws Exception when
    // the system's HTTP client cannot be started.
    HttpFeed(const FeedAddress& address, const std::string& station, const std::string& token);
    // Stops the sending, breaking off a request under way. Where the system
    // cannot break it off, the request is left to its time-out on its own
    // thread, which touches nothing of the program's: the program never
    // waits for an engine to end.
    ~HttpFeed();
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

private:
    class Sender;
    std::shared_ptr<Sender> sender_;
};

}  // namespace tarnix
