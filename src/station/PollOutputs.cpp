/*
 * Passes each poll to the judge and then to the outputs, all through Run, which keeps one that
 * throws from stopping the rest. Hand and Rejudge differ only in the again flag, which limits the
 * outputs to those showing alarms. The step refers to alarms_ rather than copying it, so outputs
 * see what the judge has just left there.
 */
#include "station/PollOutputs.h"

#include <exception>
#include <optional>
#include <utility>

namespace tarnix {

namespace {

const ChannelAlarms NoAlarms;

}  // namespace

PollOutputs::PollOutputs(Reporter& reporter) : PollOutputs(reporter, NoAlarms, nullptr) {}

PollOutputs::PollOutputs(Reporter& reporter, const ChannelAlarms& alarms, Judge judge)
    : reporter_(reporter), alarms_(alarms) {
    judge_.name = "alarms";
    // An empty judge is not wrapped, since the wrapper would count as callable and throw at every
    // poll.
    if (judge) {
        judge_.output = [judge = std::move(judge)](const PollStep& step) { judge(step.poll); };
    }
}

void PollOutputs::Add(std::string name, Output output, bool showsAlarms) {
    outputs_.push_back(Entry{std::move(name), std::move(output), showsAlarms});
}

void PollOutputs::Add(std::string name, PollOutput output) {
    Add(
        std::move(name), [output = std::move(output)](const PollStep& step) { output(step.poll); },
        false);
}

void PollOutputs::Hand(const PollRecord& poll) {
    HandAll({poll, alarms_, false});
}

void PollOutputs::Rejudge(const PollRecord& lastPoll) {
    HandAll({lastPoll, alarms_, true});
}

void PollOutputs::HandAll(const PollStep& step) {
    if (judge_.output) {
        Run(judge_, step);
    }
    for (Entry& entry : outputs_) {
        if (!step.again || entry.showsAlarms) {
            Run(entry, step);
        }
    }
}

void PollOutputs::Run(Entry& entry, const PollStep& step) {
    std::optional<std::string> failure;
    try {
        entry.output(step);
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unexpected error";
    }
    // Throw, throw, success, throw gives two reports, because a success rearms the entry.
    if (!failure) {
        entry.failing = false;
    } else if (!entry.failing) {
        entry.failing = true;
        reporter_.Report("The " + entry.name + " failed at the poll of " + step.poll.timeText +
                         ": " + *failure);
    }
}

}  // namespace tarnix
