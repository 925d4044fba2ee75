// Delivers notifications through one way out (a web hook, the plant's own
// program) on a thread of its own: a poll only hands a notification over and
// never waits for a delivery. They go out one at a time, in order. A way that
// cannot be reached keeps them waiting (a thousand at the most, the oldest
// then let go and counted) and is tried again after growing pauses; a way
// that takes a notification and fails at it (a program's failing exit code)
// lets that one go. Each trouble is one line when it begins and one when the
// way works again, never one per try.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>

#include "common/BackOff.h"
#include "common/Reporter.h"
#include "notify/NotificationQueue.h"

namespace tarnix {

class WayOut {
public:
    struct Result {
        enum class Kind {
            Delivered,
            TryAgain,  // not reached: the notification waits
            Failed,    // taken and failed: the notification is let go
        };
        Kind kind = Kind::Delivered;
        // Why, for the event log: "error 12029: cannot connect",
        // "ended with exit code 3".
        std::string why;
    };

    virtual ~WayOut() = default;
    // How the lines name it: "the web hook at hooks.example.com".
    virtual std::string Name() const = 0;
    // One notification; gives up when stopping (asked often) says so.
    virtual Result Deliver(const Notification& notification,
                           const std::function<bool()>& stopping) = 0;
};

class NotificationSender {
public:
    using Milliseconds = std::chrono::milliseconds;

    // lines: where the sender's lines go, from its own thread (a
    // CollectedLines); it must outlive the sender. pauses: the waits before
    // the next try while the way cannot be reached (see BackOff); they must
    // outlive the sender.
    NotificationSender(std::unique_ptr<WayOut> way, Reporter& lines,
                       std::span<const Milliseconds> pauses);
    // Ends the thread, giving up a delivery under way; what waits is lost
    // with the program, as it ends.
    ~NotificationSender();

    NotificationSender(const NotificationSender&) = delete;
    NotificationSender& operator=(const NotificationSender&) = delete;

    // Any thread: the notification waits for its turn.
    void Add(Notification notification);

    // Any thread: how many wait, the one under way included.
    std::size_t Waiting() const;

private:
    void Run(std::stop_token stop);
    // After a delivery: the way works, a trouble going on ends.
    void Worked();

    const std::unique_ptr<WayOut> way_;
    Reporter& lines_;
    mutable std::mutex lock_;
    std::condition_variable_any wake_;
    // Guarded by lock_.
    NotificationQueue queue_;
    BackOff pauses_;
    bool unreachable_ = false;
    bool failing_ = false;
    // The notification being delivered, out of the queue meanwhile.
    std::size_t underWay_ = 0;
    std::jthread thread_;
};

}  // namespace tarnix
