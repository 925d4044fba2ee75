// A timer whose callback runs on the thread that made it (the window's
// thread), between the messages of its loop.
#pragma once

#include <chrono>
#include <functional>

#include "common/MessageWindow.h"
#include "common/Reporter.h"

namespace tarnix {

class ThreadTimer {
public:
    // Raises Exception when its window cannot be made. The reporter (of what
    // fired throws) must outlive the timer.
    ThreadTimer(Reporter& reporter, std::function<void()> fired);

    // fired runs after wait and again every wait after, until the timer is
    // armed anew or stopped. A wait beyond the system timer's longest (about
    // 24.8 days) fires then, to be armed again.
    void Arm(std::chrono::milliseconds wait);
    void Stop();

private:
    std::function<void()> fired_;
    MessageWindow window_;
};

}  // namespace tarnix
