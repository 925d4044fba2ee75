#include "windows/HistoryReading.h"

#include <exception>
#include <utility>

#include "history/HourFiles.h"

namespace tarnix {

HistoryReading::HistoryReading(HWND window, UINT doneMessage, std::string folder,
                               LocalSeconds before)
    : thread_([this, window, doneMessage, folder = std::move(folder), before] {
          auto read = std::make_unique<Result>();
          try {
              read->history = ReadRecentHours(folder, before, cancel_);
          } catch (const std::exception& e) {
              read->error = FailureText + std::string(e.what());
          }
          {
              std::lock_guard<std::mutex> lock(resultLock_);
              result_ = std::move(read);
          }
          PostMessageA(window, doneMessage, 0, 0);
      }) {}

HistoryReading::~HistoryReading() {
    cancel_ = true;
    thread_.join();
}

HistoryReading::Result HistoryReading::TakeResult() {
    std::lock_guard<std::mutex> lock(resultLock_);
    if (result_ == nullptr) {
        return {};
    }
    Result taken = std::move(*result_);
    result_.reset();
    return taken;
}

}  // namespace tarnix
