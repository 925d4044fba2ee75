/*
 * Runs one pass over the hourly files on its own thread. Each hour's polls are collected without
 * the lock, moved into the columns together with the progress under it, and then announced through
 * told_ with the lock released. The end is announced too, whether the pass completed, failed or
 * was stopped.
 */
#include "trend/PeriodReading.h"

#include <exception>
#include <utility>

#include "history/HourFiles.h"

namespace tarnix {

namespace {

// The polls before the period that are read for whether its first polls are
// joined.
constexpr LocalSeconds JoinLookBack = 600;
constexpr std::chrono::milliseconds ShortestTellingPause{200};

struct Poll {
    LocalSeconds time;
    MilliReadings readings;
};

}  // namespace

PeriodReading::PeriodReading(std::string folder, LocalSeconds start, LocalSeconds span,
                             const std::array<PeriodLimits, ChannelCount>& limits,
                             std::function<void()> told)
    : columns_(start, span, limits), told_(std::move(told)) {
    const LocalSeconds from = start - JoinLookBack;
    const LocalSeconds firstHour = StartOfHour(from);
    // Both end hours count: a period from 10:05 to 11:05 looks back to 9:55, so it starts with the
    // 9:00 hour, and 7500 / 3600 + 1 gives 3 hours.
    progress_.hours = (start + span - firstHour) / SecondsPerHour + 1;
    // Started last, when everything Read uses is set. thread_ is also the last member, so it is
    // destroyed first, and its stop and join come before the columns and the lock go.
    thread_ = std::jthread(
        [this, folder = std::move(folder)](std::stop_token stop) { Read(folder, stop); });
}

PeriodReading::Progress PeriodReading::CurrentProgress() const {
    std::lock_guard<std::mutex> hold(lock_);
    return progress_;
}

void PeriodReading::Read(const std::string& folder, std::stop_token stop) {
    // Read without the lock, as the period's start and span do not change after construction.
    const LocalSeconds start = columns_.Start();
    const LocalSeconds from = start - JoinLookBack;
    const LocalSeconds firstHour = StartOfHour(from);
    // An hour's rows are gathered, then added under the lock in one go: the
    // window's thread waits for an hour's adding at most, never for a file.
    std::vector<Poll> hour;
    try {
        ReadHourFiles(
            folder, from, start + columns_.Span() + 1, stop,
            [&hour](LocalSeconds time, const MilliReadings& readings) {
                hour.push_back({time, readings});
            },
            [&](const HourFileOutcome& outcome) {
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    for (const Poll& poll : hour) {
                        columns_.Add(poll.time, poll.readings);
                    }
                    progress_.hoursRead = (outcome.hour - firstHour) / SecondsPerHour + 1;
                    if (const std::string note = HourFileNote(outcome); !note.empty()) {
                        progress_.notes.push_back(note + ".");
                    }
                }
                // Noted before the rows are cleared, since an hour without rows is not announced.
                const bool brought = !hour.empty();
                hour.clear();
                const auto now = std::chrono::steady_clock::now();
                // lastTold_ is used on this thread alone and needs no lock. An hour passed over
                // here is covered by a later call or the one at the end.
                if (brought && now - lastTold_ >= ShortestTellingPause) {
                    lastTold_ = now;
                    told_();
                }
            });
    } catch (const std::exception& e) {
        // An exception leaving the thread's function would end the program, so it becomes a note.
        std::lock_guard<std::mutex> hold(lock_);
        progress_.notes.push_back("The period could not be read: " + std::string(e.what()));
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        progress_.hoursRead = progress_.hours;
        // A failed reading counts as finished too, with its note to tell of it; only a requested
        // stop leaves this false.
        progress_.finished = !stop.stop_requested();
    }
    // This call comes even after a stop, while the destructor may be waiting for this thread, so
    // told_ must not wait for the thread that destroys the reading.
    told_();
}

}  // namespace tarnix
