#include "history/HistoryReading.h"

#include <exception>
#include <utility>

#include "history/HourFiles.h"

namespace tarnix {

HistoryReading::HistoryReading(std::string folder, LocalSeconds before, std::function<void()> done)
    : thread_(
          [this, folder = std::move(folder), before, done = std::move(done)](std::stop_token stop) {
              auto read = std::make_unique<Result>();
              try {
                  RecentHours recent = ReadRecentHours(folder, before, stop);
                  read->history = std::move(recent.history);
                  read->lines = std::move(recent.notes);
              } catch (const std::exception& e) {
                  read->lines.push_back(FailureText + std::string(e.what()));
              }
              {
                  std::lock_guard<std::mutex> lock(resultLock_);
                  result_ = std::move(read);
              }
              done();
          }) {}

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
