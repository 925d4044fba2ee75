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
              RecentHours recent = ReadRecentHours(folder, before, cancel_);
              read->history = std::move(recent.history);
              read->lines = std::move(recent.notes);
          } catch (const std::exception& e) {
              read->lines.push_back(FailureText + std::string(e.what()));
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
