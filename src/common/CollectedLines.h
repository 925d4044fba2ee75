// A reporter for parts that run on a thread of their own: it keeps their
// lines until the window's thread takes them into the event log. Report is
// called on any thread, Take on the window's.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/Reporter.h"

namespace tarnix {

class CollectedLines : public Reporter {
public:
    void Report(const std::string& line) override {
        std::lock_guard<std::mutex> hold(lock_);
        lines_.push_back(line);
    }

    // The lines reported since the last take, in order.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> hold(lock_);
        return std::exchange(lines_, {});
    }

private:
    std::mutex lock_;
    std::vector<std::string> lines_;
};

}  // namespace tarnix
