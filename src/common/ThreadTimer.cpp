#include "common/ThreadTimer.h"

#include <algorithm>
#include <utility>

namespace tarnix {

namespace {

constexpr UINT_PTR TimerId = 1;

}  // namespace

ThreadTimer::ThreadTimer(Reporter& reporter, std::function<void()> fired)
    : fired_(std::move(fired)), window_(reporter, [this](UINT message, WPARAM wParam, LPARAM) {
          if (message == WM_TIMER && wParam == TimerId) {
              fired_();
          }
      }) {}

void ThreadTimer::Arm(std::chrono::milliseconds wait) {
    constexpr long long LongestWait = 0x7FFFFFFF;
    const long long clamped = std::clamp<long long>(wait.count(), USER_TIMER_MINIMUM, LongestWait);
    SetTimer(window_.Handle(), TimerId, static_cast<UINT>(clamped), nullptr);
}

void ThreadTimer::Stop() {
    KillTimer(window_.Handle(), TimerId);
}

}  // namespace tarnix
