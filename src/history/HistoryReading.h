// Reads the hourly files of the last 24 hours on a worker thread, so that the
// window shows and the first poll runs on time however many rows there are.
// The thread shares nothing with the poll: it gets the time to read up to and
// fills a history of its own, then says it is done, and the window's thread
// takes the history over. Every member is called on the window's thread; the
// worker only reads and calls done.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "history/History.h"

namespace tarnix {

class HistoryReading {
public:
    // Starts reading the rows before `before` from the hourly files in folder;
    // calls done on the reading's thread when the history is ready.
    HistoryReading(std::string folder, LocalSeconds before, std::function<void()> done);
    // Asks the thread to stop at the next file and waits for it.
    ~HistoryReading() = default;

    HistoryReading(const HistoryReading&) = delete;
    HistoryReading& operator=(const HistoryReading&) = delete;

    // How a reading that could not be done or finished starts its report.
    static constexpr const char* FailureText = "Cannot read the earlier hours' files: ";

    struct Result {
        History history;
        // What could not be read: a line for each file not read whole, or
        // why the reading stopped short; the window's thread reports them.
        std::vector<std::string> lines;
    };

    // What was read, once: after done; empty before it.
    Result TakeResult();

private:
    std::mutex resultLock_;
    std::unique_ptr<Result> result_;
    std::jthread thread_;
};

}  // namespace tarnix
