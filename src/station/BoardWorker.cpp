/*
 * Keeps slow board calls off the caller's thread by running them on a worker. Open and Request
 * leave work under lock_ and wake Run, which takes it, calls the board unlocked and stores the
 * outcome under the lock. TakeAnswer then empties the answer slot.
 */
#include "station/BoardWorker.h"

#include <utility>

namespace tarnix {

BoardWorker::BoardWorker(LibraryHost& host, CollectedLines& lines, std::function<void()> answered)
    : host_(host),
      lines_(lines),
      board_(host, lines),
      answered_(std::move(answered)),
      thread_([this](std::stop_token stop) { Run(stop); }) {}

BoardWorker::~BoardWorker() {
    thread_.request_stop();
    // The stop is requested before this, so Run returns at its next wait instead of taking more
    // work.
    host_.Interrupt();
    thread_.join();
    // Ended only after the join, when Run can no longer be using board_.
    host_.End();
}

void BoardWorker::Open(std::chrono::milliseconds now) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        openAt_ = now;
    }
    wake_.notify_one();
}

bool BoardWorker::Opened() const {
    std::lock_guard<std::mutex> hold(lock_);
    return opened_;
}

void BoardWorker::Request(std::uint64_t poll, std::chrono::milliseconds now) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        request_ = ScanRequest{poll, now};
    }
    wake_.notify_one();
}

std::optional<PollBoard::Answer> BoardWorker::TakeAnswer() {
    std::lock_guard<std::mutex> hold(lock_);
    return std::exchange(answer_, std::nullopt);
}

void BoardWorker::Run(std::stop_token stop) {
    for (;;) {
        std::unique_lock<std::mutex> hold(lock_);
        // A scan requested before the opening has finished stays in request_ until opened_ is set.
        wake_.wait(hold, stop, [this] { return openAt_ || (opened_ && request_); });
        if (stop.stop_requested()) {
            return;
        }
        if (openAt_) {
            const std::chrono::milliseconds now = *std::exchange(openAt_, std::nullopt);
            hold.unlock();
            board_.Open(now);
            hold.lock();
            opened_ = true;
        } else {
            const ScanRequest request = *std::exchange(request_, std::nullopt);
            hold.unlock();
            BoardAnswer answer = board_.Scan(request.now);
            hold.lock();
            answer_ = Answer{request.poll, std::move(answer)};
        }
        hold.unlock();
        // Called without lock_, so the callback can lead to TakeAnswer without a deadlock.
        answered_();
    }
}

}  // namespace tarnix
