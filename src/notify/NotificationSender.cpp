/*
 * Runs a thread that takes notifications off the queue one by one and gives them to the way out.
 * Other threads share the queue with Run under lock_, which Run lets go only while it sleeps or
 * delivers. The result decides what follows: the next one, or the same one again after a pause.
 * unreachable_ and failing_ remember which trouble has already been reported.
 */
#include "notify/NotificationSender.h"

#include <utility>

namespace tarnix {

// thread_ is the last member, so Run starts when all the others are built, and the thread is
// joined before any of them is destroyed.
NotificationSender::NotificationSender(std::unique_ptr<WayOut> way, Reporter& lines,
                                       std::span<const Milliseconds> pauses)
    : way_(std::move(way)),
      lines_(lines),
      pauses_(pauses),
      thread_([this](std::stop_token stop) { Run(std::move(stop)); }) {}

NotificationSender::~NotificationSender() {
    thread_.request_stop();
    wake_.notify_all();
}

void NotificationSender::Add(Notification notification) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.Add(std::move(notification));
    }
    wake_.notify_all();
}

std::size_t NotificationSender::Waiting() const {
    std::lock_guard<std::mutex> hold(lock_);
    // underWay_ is 0 or 1, so one that has left the queue still counts until its delivery returns.
    return queue_.Size() + underWay_;
}

// Called with lock_ held, so Report must not come back to Add or Waiting on this thread.
void NotificationSender::Worked() {
    const std::uint64_t letGo = queue_.TakeLetGo();
    if (unreachable_) {
        lines_.Report("Notifications reach " + way_->Name() + " again" +
                      (letGo == 0 ? std::string(".")
                                  : "; " + std::to_string(letGo) +
                                        " older ones were let go while they could not."));
    } else if (letGo > 0) {
        // More came than a slow way could take.
        lines_.Report("Notifications: " + std::to_string(letGo) + " older ones were let go while " +
                      way_->Name() + " was busy.");
    }
    if (failing_) {
        lines_.Report("Notifications: " + way_->Name() + " works again.");
    }
    unreachable_ = false;
    failing_ = false;
    pauses_.Reset();
}

void NotificationSender::Run(std::stop_token stop) {
    const auto stopping = [&stop] { return stop.stop_requested(); };
    std::optional<std::chrono::steady_clock::time_point> nextTry;
    std::unique_lock<std::mutex> hold(lock_);
    while (!stop.stop_requested()) {
        if (queue_.Empty()) {
            wake_.wait(hold, stop, [&] { return !queue_.Empty(); });
            // The wait also ends on a stop request with the queue still empty; going round again
            // checks for that before Take.
            continue;
        }
        if (nextTry && std::chrono::steady_clock::now() < *nextTry) {
            // The condition is never true, so an Add does not cut the pause short; only the time
            // or a stop request ends it.
            wake_.wait_until(hold, stop, *nextTry, [] { return false; });
            continue;
        }
        // Out of the queue while it is under way, so that notifications
        // added meanwhile let only waiting ones go.
        Notification notification = queue_.Take();
        ++underWay_;
        hold.unlock();
        const WayOut::Result result = way_->Deliver(notification, stopping);
        hold.lock();
        --underWay_;
        // A delivery given up because of the stop is no trouble of the way's, so its result is not
        // looked at.
        if (stop.stop_requested()) {
            break;
        }
        switch (result.kind) {
            case WayOut::Result::Kind::Delivered:
                Worked();
                nextTry.reset();
                break;
            case WayOut::Result::Kind::Failed:
                if (!failing_) {
                    lines_.Report("Notifications: " + way_->Name() + " " + result.why + ".");
                }
                failing_ = true;
                // No pause: the way was reached, so the next one goes at once.
                nextTry.reset();
                break;
            case WayOut::Result::Kind::TryAgain:
                queue_.PutBack(std::move(notification));
                if (!unreachable_) {
                    lines_.Report("Notifications cannot reach " + way_->Name() + " (" + result.why +
                                  "); they wait and are tried again.");
                }
                unreachable_ = true;
                // Counted from the end of the try, so that a slow Deliver does not use up the
                // pause.
                nextTry = std::chrono::steady_clock::now() + pauses_.Wait();
                pauses_.Failed();
                break;
        }
    }
}

}  // namespace tarnix
