#include "station/BoardWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "board/RecordingHost.h"
#include "common/CollectedLines.h"

namespace tarnix {
namespace {

using std::chrono::milliseconds;

// A host whose scans wait until the test lets them go, as a library call that
// blocks does; Interrupt ends the wait as ending the host process would.
class HeldHost : public RecordingHost {
public:
    void Hold() {
        std::lock_guard<std::mutex> hold(lock_);
        held_ = true;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            held_ = false;
        }
        wake_.notify_all();
    }
    // Waits until a scan is held.
    bool WaitUntilHeld() {
        std::unique_lock<std::mutex> hold(lock_);
        return wake_.wait_for(hold, std::chrono::seconds(10), [this] { return waiting_; });
    }

    void Interrupt() override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            interrupted_ = true;
        }
        wake_.notify_all();
    }
    void BeforeCall(const std::string& call) override {
        if (call != "ReadScan") {
            return;
        }
        std::unique_lock<std::mutex> hold(lock_);
        waiting_ = held_;
        wake_.notify_all();
        wake_.wait(hold, [this] { return !held_ || interrupted_; });
        waiting_ = false;
        if (interrupted_) {
            Lose("ended with code 0x00000000");
        }
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool held_ = false;
    bool waiting_ = false;
    bool interrupted_ = false;
};

// Waits for the worker's word that an answer is there.
class Answers {
public:
    std::function<void()> Notice() {
        return [this] {
            {
                std::lock_guard<std::mutex> hold(lock_);
                ++count_;
            }
            wake_.notify_all();
        };
    }
    bool WaitFor(int count) {
        std::unique_lock<std::mutex> hold(lock_);
        return wake_.wait_for(hold, std::chrono::seconds(10), [&] { return count_ >= count; });
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    int count_ = 0;
};

TEST(BoardWorker, APollAskedForWhileAScanIsHeldIsAnsweredAfterItAndTheEarlierGivesWay) {
    HeldHost host;
    host.library.picks = {0};
    CollectedLines lines;
    Answers answers;
    BoardWorker worker(host, lines, answers.Notice());
    worker.Request(1, milliseconds(0));  // waits for the opening
    worker.Open(milliseconds(0));
    ASSERT_TRUE(answers.WaitFor(2));
    EXPECT_TRUE(worker.Opened());
    std::optional<BoardWorker::Answer> answer = worker.TakeAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->poll, 1u);
    EXPECT_TRUE(answer->answer.answered);
    EXPECT_FALSE(worker.TakeAnswer()) << "an answer is taken once";

    host.Hold();
    worker.Request(2, milliseconds(1000));
    ASSERT_TRUE(host.WaitUntilHeld());
    // Polls 3 and 4 come while 2 is held: 4 is the one asked for after it.
    worker.Request(3, milliseconds(2000));
    worker.Request(4, milliseconds(3000));
    host.Release();
    ASSERT_TRUE(answers.WaitFor(4));
    answer = worker.TakeAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->poll, 4u);
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

TEST(BoardWorker, ItsEndDoesNotWaitForAHeldScan) {
    HeldHost host;
    host.library.picks = {0};
    CollectedLines lines;
    Answers answers;
    {
        BoardWorker worker(host, lines, answers.Notice());
        worker.Open(milliseconds(0));
        ASSERT_TRUE(answers.WaitFor(1));
        host.Hold();
        worker.Request(1, milliseconds(1000));
        ASSERT_TRUE(host.WaitUntilHeld());
    }
    SUCCEED() << "the worker ended with its scan held";
}

}  // namespace
}  // namespace tarnix
