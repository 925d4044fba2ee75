/*
 * Joins the rules to the ways out. The constructor reads the switches and starts a sender for each
 * way that can be used; notifier_ then calls Tell, which adds the notification to each sender.
 * Lines come back the other way: a sender's thread leaves them in lines_ through waitingLines_,
 * and TakeLines moves them to the log on the window's thread.
 */
#include "notify/NotifyOutput.h"

#include <windows.h>

#include <thread>

#include "common/Clock.h"
#include "common/Exception.h"
#include "common/SystemNames.h"
#include "common/SystemPath.h"
#include "common/WideText.h"
#include "feed/FeedHealth.h"
#include "notify/ProgramWayOut.h"
#include "notify/WebHookWayOut.h"
#include "parsing/NotifySwitches.h"

namespace tarnix {

namespace {

// The program's 8-bit text as UTF-8.
std::string Utf8Of(std::string_view text) {
    // By way of UTF-16, as Windows has no direct conversion from one code page to another.
    return Narrowed(Widened(text, CP_ACP), CP_UTF8);
}

NotifyStamp StampOfTime(const PollTime& time, std::chrono::milliseconds steady) {
    NotifyStamp stamp;
    stamp.local = time.local;
    // 04:14:09 local at 03:14:09 UTC is 3600 seconds ahead and gives 60; west of Greenwich the
    // result is negative.
    stamp.utcOffsetMinutes = static_cast<int>((ToLocalSeconds(time.local) - time.utcSeconds) / 60);
    stamp.steady = steady;
    return stamp;
}

// Whether path names a file (not a folder) that is there.
bool IsAFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

void NotifyOutput::WaitingLines::Report(const std::string& line) {
    output_.lines_.Report(line);
    // Called after the line is stored, so that whoever is woken finds it. The sender holds its
    // lock meanwhile: linesWaiting_ must not wait for the window's thread, which may itself be
    // waiting for that lock in Add.
    output_.linesWaiting_();
}

NotifyOutput::NotifyOutput(const std::vector<std::string>& arguments, const std::string& station,
                           TemperatureUnit unit, Reporter& log, std::function<void()> linesWaiting)
    : log_(log),
      linesWaiting_(std::move(linesWaiting)),
      notifier_(station, unit, Utf8Of, [this](const Notification& n) { Tell(n); }) {
    const NotifySwitches switches =
        ReadNotifySwitches(arguments, EnvironmentValue(NotifyUrlVariable));
    for (const std::string& error : switches.errors) {
        log_.Report(error);
    }
    test_ = switches.test;
    if (switches.hook) {
        try {
            senders_.push_back(std::make_unique<NotificationSender>(
                std::make_unique<WebHookWayOut>(*switches.hook), waitingLines_,
                FeedHealth::UnreachablePauses));
            log_.Report("Notifications go to the web hook at " + switches.hook->host + ".");
        } catch (const Exception& e) {
            // A hook that cannot be set up costs only this way; the program below is still tried.
            log_.Report(e.Message());
        }
    }
    if (switches.program) {
        // Looked at once, at the start; if the file goes away later, that shows only when a
        // notification is delivered.
        if (IsAFile(*switches.program)) {
            senders_.push_back(std::make_unique<NotificationSender>(
                std::make_unique<ProgramWayOut>(PlantProgram(*switches.program)), waitingLines_,
                FeedHealth::UnreachablePauses));
            log_.Report("Notifications go to the program " + CodePageText(*switches.program) + ".");
        } else {
            log_.Report("Error: The program " + CodePageText(*switches.program) +
                        " given with /R is not there; notifications are not given to a "
                        "program.");
        }
    }
}

NotifyOutput::~NotifyOutput() {
    // One deadline for all senders together: if the first needs three seconds, the second has two
    // left. Afterwards senders_, the last member, is destroyed first, so its threads end while
    // waitingLines_ and lines_ still exist.
    const auto until = std::chrono::steady_clock::now() + LastWords;
    for (const auto& sender : senders_) {
        while (sender->Waiting() > 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

void NotifyOutput::Tell(const Notification& notification) {
    for (const auto& sender : senders_) {
        sender->Add(notification);
    }
}

void NotifyOutput::TakeLines() {
    for (const std::string& line : lines_.Take()) {
        log_.Report(line);
    }
}

NotifyStamp NotifyOutput::Now() {
    return StampOfTime(CurrentPollTime(), SteadyNow());
}

NotifyStamp NotifyOutput::StampOf(const PollRecord& poll) {
    // The local and UTC times are the poll's, but the steady time is that of this call, so the
    // stamp should be made while the poll is fresh.
    return StampOfTime(PollTime{poll.time, poll.utcSeconds}, SteadyNow());
}

}  // namespace tarnix
