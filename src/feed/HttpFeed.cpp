#include "feed/HttpFeed.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "common/Incident.h"
#include "feed/FeedAnswer.h"
#include "feed/FeedBatchSize.h"
#include "feed/FeedHealth.h"
#include "feed/FeedQueue.h"
#include "feed/HttpTransport.h"
#include "feed/LineProtocol.h"

namespace tarnix {

namespace {

// What the engine did that makes a batch of polls go in halves, for the line
// that says so.
std::string SplitReason(const FeedAnswer& answer, std::size_t polls) {
    const std::string batch = "a batch of " + PollCount(static_cast<std::int64_t>(polls));
    if (answer.outcome == FeedAnswer::Outcome::TooLarge) {
        return "refuses " + batch + " as too large (HTTP 413)";
    }
    return "rejects lines of " + batch + " without saying whether it stored the others (" +
           answer.why + ")";
}

}  // namespace

// What the sending thread shares with the window's thread.
class HttpFeed::Sender {
public:
    Sender(const FeedAddress& address, const std::string& station, const std::string& token,
           std::chrono::milliseconds requestDeadline);

    // On the sending thread, until stop is asked; a request under way is
    // given up at once.
    void Run(std::stop_token stop);

    void Add(const FeedPoint& point);
    void AddEarlier(const std::vector<FeedPoint>& points);
    std::vector<std::string> TakeLines();
    std::string StateText() const;
    bool GettingThrough() const;

private:
    const std::string escapedStation_;
    const std::shared_ptr<HttpTransport> transport_;

    mutable std::mutex lock_;
    std::condition_variable_any wake_;
    // Guarded by lock_.
    FeedQueue queue_;
    FeedHealth health_;
    // The thread waits for polls, with nothing left to send: only then does
    // a poll wake it (waking costs the poll more than its copy).
    bool idle_ = false;
    std::chrono::steady_clock::time_point nextTry_{};
    // Only on the sending thread.
    FeedBatchSize batchSize_;
};

HttpFeed::Sender::Sender(const FeedAddress& address, const std::string& station,
                         const std::string& token, std::chrono::milliseconds requestDeadline)
    : escapedStation_(EscapeTagValue(station)),
      transport_(std::make_shared<HttpTransport>(address, token, requestDeadline)) {}

void HttpFeed::Sender::Add(const FeedPoint& point) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.Add(point);
        if (const std::optional<FeedSpan> letGo = queue_.TakeLetGo()) {
            health_.LetGo(*letGo);
        }
        wake = idle_;
    }
    if (wake) {
        wake_.notify_all();
    }
}

void HttpFeed::Sender::AddEarlier(const std::vector<FeedPoint>& points) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.AddEarlier(points);
    }
    wake_.notify_all();
}

std::vector<std::string> HttpFeed::Sender::TakeLines() {
    std::lock_guard<std::mutex> hold(lock_);
    return health_.TakeLines();
}

std::string HttpFeed::Sender::StateText() const {
    std::lock_guard<std::mutex> hold(lock_);
    return "Historian: " + health_.StateWord(queue_.Waiting());
}

bool HttpFeed::Sender::GettingThrough() const {
    std::lock_guard<std::mutex> hold(lock_);
    return health_.GettingThrough();
}

void HttpFeed::Sender::Run(std::stop_token stop) {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        wake_.wait_until(hold, stop, nextTry_, [this] {
            return (queue_.Waiting() > 0 && std::chrono::steady_clock::now() >= nextTry_);
        });
        if (stop.stop_requested()) {
            return;
        }
        if (queue_.Waiting() == 0 || std::chrono::steady_clock::now() < nextTry_) {
            idle_ = queue_.Waiting() == 0;
            wake_.wait(hold, stop, [this] { return queue_.Waiting() > 0; });
            idle_ = false;
            continue;
        }
        const FeedQueue::Batch batch = queue_.Oldest(batchSize_.Limit());
        hold.unlock();
        std::string body;
        for (const FeedPoint& point : batch.points) {
            AppendPointLine(body, escapedStation_, point);
        }
        // Polls without a single reading have no line: nothing to send.
        FeedAnswer answer =
            body.empty()
                ? FeedAnswer::Accepted()
                : transport_->Post(std::move(body), [&stop] { return stop.stop_requested(); });
        std::optional<std::string> smaller;
        if (answer.outcome == FeedAnswer::Outcome::TooLarge ||
            answer.outcome == FeedAnswer::Outcome::Uncounted) {
            if (!batchSize_.Split(batch.points.size(), SplitReason(answer, batch.points.size()),
                                  smaller)) {
                answer.outcome = FeedAnswer::Outcome::Failed;
            }
        }
        hold.lock();
        const auto now = std::chrono::steady_clock::now();
        const auto steadyNow =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
        switch (answer.outcome) {
            case FeedAnswer::Outcome::AcceptedPartly:
                health_.Dropped(answer.dropped, answer.why);
                [[fallthrough]];
            case FeedAnswer::Outcome::Accepted:
                batchSize_.Accepted(batch.points.size());
                queue_.Accepted(batch);
                health_.Sent(batch.points.size(), queue_.Waiting(), steadyNow);
                break;
            case FeedAnswer::Outcome::TooLarge:
            case FeedAnswer::Outcome::Uncounted:
                // Offered again at once, in a smaller batch.
                if (smaller) {
                    health_.Say(*smaller);
                }
                continue;
            case FeedAnswer::Outcome::Failed:
                if (!stop.stop_requested()) {
                    health_.Failed(answer.failure, answer.why, steadyNow);
                }
                break;
        }
        nextTry_ = now + health_.Pause();
    }
}

HttpFeed::HttpFeed(const FeedAddress& address, const std::string& station, const std::string& token,
                   std::chrono::milliseconds requestDeadline)
    : sender_(std::make_shared<Sender>(address, station, token, requestDeadline)),
      sending_([sender = sender_](std::stop_token stop) { sender->Run(stop); }) {}

void HttpFeed::Add(const PollRecord& poll) {
    sender_->Add(FeedPoint{poll.utcSeconds, poll.thousandths});
}

void HttpFeed::AddEarlier(const std::vector<FeedPoint>& points) {
    sender_->AddEarlier(points);
}

std::vector<std::string> HttpFeed::TakeLines() {
    return sender_->TakeLines();
}

std::string HttpFeed::StateText() const {
    return sender_->StateText();
}

bool HttpFeed::GettingThrough() const {
    return sender_->GettingThrough();
}

}  // namespace tarnix
