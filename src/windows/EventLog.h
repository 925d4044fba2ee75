// The event log: the lines in which every part of the program reports an
// operational problem instead of showing a dialog. This is the model (at most 64
// lines, the selection the list box shows, the log button's caption); the log
// window and the main window attach to it as observers.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "common/LocalTime.h"
#include "common/Observers.h"
#include "common/Reporter.h"

namespace tarnix {

class EventLog : public Reporter {
public:
    // The local time a line is said at; without one the lines have none.
    using Clock = std::function<LocalTime()>;

    EventLog() = default;
    explicit EventLog(Clock clock) : clock_(std::move(clock)) {}

    static constexpr int MaxLines = 64;
    static constexpr int NoSelection = -1;

    // Appends a line. If nothing was selected, or the last line was, the new
    // line becomes the selected one so the list follows it; otherwise the user's
    // selection stays on its line. Past 64 lines the oldest is dropped.
    void Add(const std::string& text);
    void Report(const std::string& line) override { Add(line); }

    // The user selected a line in the list (NoSelection for none).
    void Select(int index);

    const std::deque<std::string>& Lines() const { return lines_; }
    // When each of Lines was said (all zero without a clock).
    const std::deque<LocalTime>& Times() const { return times_; }
    int Selected() const { return selected_; }

    // How many lines were ever added, dropped ones included: an observer that
    // remembers it knows which lines are new since it last looked.
    std::uint64_t LinesAdded() const { return linesAdded_; }

    // "Event Log" before the first line, then "View Log(n)", or "View Log(64+)"
    // once lines have been dropped.
    std::string ButtonCaption() const;

    // Called after every added line, and once at once on subscribing, so that an
    // observer attached late still sees the lines logged before it existed; for
    // as long as the observer keeps the subscription.
    Subscription Subscribe(Observers<EventLog>::Observer observer);

private:
    Clock clock_;
    std::deque<std::string> lines_;
    std::deque<LocalTime> times_;
    int selected_ = NoSelection;
    std::string countText_;
    std::uint64_t linesAdded_ = 0;
    Observers<EventLog> observers_;
};

}  // namespace tarnix
