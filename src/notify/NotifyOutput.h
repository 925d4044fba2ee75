// Telling a person, as the program runs it (Win32 edge): the ways out the
// command line asks for (see NotifySwitches.h), each on a thread of its own,
// and the rules of what is told (Notifier), on the window's thread. Without a
// way out the rules still run: what waits for acknowledgement is shown and
// published all the same.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/CollectedLines.h"
#include "common/Reporter.h"
#include "measurement/PollRecord.h"
#include "notify/NotificationSender.h"
#include "notify/Notifier.h"

namespace tarnix {

class NotifyOutput {
public:
    // How long the last notifications (the close) are given to go out.
    static constexpr std::chrono::seconds LastWords{5};

    // station: as the historian names it (UTF-8). Lines of ways that cannot
    // be used go to log; linesWaiting is called on the ways' threads when
    // they have lines for the event log (a hand-over's Post), which the
    // window's thread then takes with TakeLines.
    NotifyOutput(const std::vector<std::string>& arguments, const std::string& station,
                 TemperatureUnit unit, Reporter& log, std::function<void()> linesWaiting);
    // Waits up to LastWords for what is still waiting to go out.
    ~NotifyOutput();

    NotifyOutput(const NotifyOutput&) = delete;
    NotifyOutput& operator=(const NotifyOutput&) = delete;

    Notifier& Rules() { return notifier_; }
    // The command line asked for a test notification.
    bool TestAsked() const { return test_; }
    // The ways' lines since the last take, into log (the window's thread).
    void TakeLines();

    // Now, and the moment of a poll, as notifications are stamped.
    static NotifyStamp Now();
    static NotifyStamp StampOf(const PollRecord& poll);

private:
    // Hands a notification to every way out.
    void Tell(const Notification& notification);

    Reporter& log_;
    const std::function<void()> linesWaiting_;
    // The ways' lines, reported from their threads.
    class WaitingLines : public Reporter {
    public:
        explicit WaitingLines(NotifyOutput& output) : output_(output) {}
        void Report(const std::string& line) override;

    private:
        NotifyOutput& output_;
    };
    CollectedLines lines_;
    WaitingLines waitingLines_{*this};
    bool test_ = false;
    Notifier notifier_;
    std::vector<std::unique_ptr<NotificationSender>> senders_;
};

}  // namespace tarnix
