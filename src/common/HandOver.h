// The one way a thread of the program's own hands word to the window's thread
// (the thread that made the hand-over): Post, on any thread, has arrived called
// on the window's thread soon after. Posts that come before arrived runs are
// taken as one, so the word is "there is something to take", and the thread
// that posts keeps what it has for the window's thread to take.
#pragma once

#include <atomic>
#include <functional>

#include "common/MessageWindow.h"
#include "common/Reporter.h"

namespace tarnix {

class HandOver {
public:
    // Raises Exception when its window cannot be made. The reporter (of what
    // arrived throws) must outlive the hand-over, and so must every thread
    // that posts to it.
    HandOver(Reporter& reporter, std::function<void()> arrived);

    // Any thread.
    void Post();

private:
    std::function<void()> arrived_;
    std::atomic<bool> posted_{false};
    MessageWindow window_;
};

}  // namespace tarnix
