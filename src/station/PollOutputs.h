// Where a poll goes once it has ended: an ordered list of outputs, each a name
// and what it does with the poll's record. The program registers them in the
// order they are to see each poll; every output gets every poll, whatever the
// ones before it did. An output that throws is reported once ("The hourly
// file failed at the poll of 12:00:05: …") and not again until it has taken a
// poll without throwing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/Reporter.h"
#include "measurement/PollRecord.h"

namespace tarnix {

class PollOutputs {
public:
    using Output = std::function<void(const PollRecord& poll)>;

    // The reporter must outlive the list.
    explicit PollOutputs(Reporter& reporter) : reporter_(reporter) {}

    // name says what the output is, after "The " in a line ("hourly file").
    void Add(std::string name, Output output);

    // Hands poll to every output, in the order they were added.
    void Hand(const PollRecord& poll);

private:
    struct Entry {
        std::string name;
        Output output;
        bool failing = false;
    };

    Reporter& reporter_;
    std::vector<Entry> outputs_;
};

}  // namespace tarnix
