// The plant's own program, run once per notification (Win32 edge): the
// notification in its environment (see NotificationVariables.h) and nothing
// but its own name on its command line, so that no value it is handed can
// become a command or an argument. It runs in a job of its own: everything it
// starts is waited for too, and a run that lasts longer than allowed is ended
// with everything it started. Called on the notifications' own thread, never
// the window's.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "notify/NotificationVariables.h"

namespace tarnix {

struct ProgramRun {
    enum class Outcome {
        Ended,       // it ended by itself: see exitCode
        NotStarted,  // see failure
        TooLong,     // ended at the deadline, with everything it started
        Stopped,     // ended because Tarnix is closing
    };
    Outcome outcome = Outcome::Ended;
    std::uint32_t exitCode = 0;
    // Why it could not be started, for the event log.
    std::string failure;
};

// The longest a run may take.
constexpr std::chrono::milliseconds LongestProgramRun{60'000};

class PlantProgram {
public:
    // path: the program's whole path (UTF-8), a .exe or a .cmd/.bat.
    explicit PlantProgram(std::string path, std::chrono::milliseconds longest = LongestProgramRun);

    // Runs the program with variables set in a copy of Tarnix's environment
    // (replacing any of those names it holds, in any case) and waits for it
    // and everything it started, up to the longest run, or until stopping
    // (asked every 100 ms) says to give up.
    ProgramRun Run(const std::vector<NotificationVariable>& variables,
                   const std::function<bool()>& stopping) const;

    const std::string& Path() const { return path_; }
    std::chrono::milliseconds Longest() const { return longest_; }

private:
    std::string path_;
    std::chrono::milliseconds longest_;
};

// Tarnix's environment with variables set: a block of "NAME=value" strings,
// each ended by a zero, the block by one more, as CreateProcessW takes it with
// CREATE_UNICODE_ENVIRONMENT.
std::wstring EnvironmentWith(const std::vector<NotificationVariable>& variables);

}  // namespace tarnix
