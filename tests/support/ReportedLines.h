// A reporter for tests: keeps every line a part reports, in order.
#pragma once

#include <string>
#include <vector>

#include "common/Reporter.h"

namespace tarnix::testing {

class ReportedLines : public Reporter {
public:
    void Report(const std::string& line) override { lines_.push_back(line); }

    void Clear() { lines_.clear(); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace tarnix::testing
