#include "common/HandOver.h"

#include <utility>

namespace tarnix {

namespace {

constexpr UINT ArrivedMessage = WM_APP;

}  // namespace

HandOver::HandOver(Reporter& reporter, std::function<void()> arrived)
    : arrived_(std::move(arrived)), window_(reporter, [this](UINT message, WPARAM, LPARAM) {
          if (message == ArrivedMessage) {
              posted_ = false;
              arrived_();
          }
      }) {}

void HandOver::Post() {
    if (!posted_.exchange(true)) {
        PostMessageA(window_.Handle(), ArrivedMessage, 0, 0);
    }
}

}  // namespace tarnix
