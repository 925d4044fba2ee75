#include "notify/ProgramWayOut.h"

#include <cstdio>

#include "common/DurationText.h"
#include "common/WideText.h"

namespace tarnix {

std::string ProgramWayOut::Name() const {
    return "the program " + CodePageText(program_.Path());
}

WayOut::Result ProgramWayOut::Deliver(const Notification& notification,
                                      const std::function<bool()>& stopping) {
    const ProgramRun run = program_.Run(NotificationVariables(notification), stopping);
    switch (run.outcome) {
        case ProgramRun::Outcome::Ended:
            if (run.exitCode == 0) {
                return {};
            }
            return {Result::Kind::Failed, "ended with exit code " + std::to_string(run.exitCode)};
        case ProgramRun::Outcome::TooLong:
            return {Result::Kind::Failed, "ran longer than " + DurationText(program_.Longest()) +
                                              " and was ended with what it started"};
        case ProgramRun::Outcome::NotStarted:
            return {Result::Kind::TryAgain, "it cannot be started: " + run.failure};
        case ProgramRun::Outcome::Stopped:
            break;
    }
    return {Result::Kind::TryAgain, "Tarnix is closing"};
}

}  // namespace tarnix
