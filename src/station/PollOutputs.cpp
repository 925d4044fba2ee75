#include "station/PollOutputs.h"

#include <exception>
#include <optional>
#include <utility>

namespace tarnix {

void PollOutputs::Add(std::string name, Output output) {
    outputs_.push_back(Entry{std::move(name), std::move(output)});
}

void PollOutputs::Hand(const PollRecord& poll) {
    for (Entry& entry : outputs_) {
        std::optional<std::string> failure;
        try {
            entry.output(poll);
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unexpected error";
        }
        if (!failure) {
            entry.failing = false;
        } else if (!entry.failing) {
            entry.failing = true;
            reporter_.Report("The " + entry.name + " failed at the poll of " + poll.timeText +
                             ": " + *failure);
        }
    }
}

}  // namespace tarnix
