#include "notify/NotificationSender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/CollectedLines.h"

namespace tarnix {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds ShortPauses[] = {0ms, 5ms, 10ms};

// A way out whose answers the test sets: reached or not, failing or not,
// or hanging until told to stop; it keeps what it delivered, in order.
class HandWay : public WayOut {
public:
    std::atomic<bool> reachable{true};
    std::atomic<bool> failing{false};
    std::atomic<bool> hanging{false};
    std::atomic<int> tries{0};

    std::string Name() const override { return "the hand way"; }
    Result Deliver(const Notification& notification,
                   const std::function<bool()>& stopping) override {
        ++tries;
        while (hanging && !stopping()) {
            std::this_thread::sleep_for(1ms);
        }
        if (!reachable) {
            return {Result::Kind::TryAgain, "error 12029: cannot connect"};
        }
        if (failing) {
            return {Result::Kind::Failed, "ended with exit code 3"};
        }
        std::lock_guard<std::mutex> hold(lock);
        delivered.push_back(notification.event);
        return {};
    }
    std::vector<std::string> Delivered() {
        std::lock_guard<std::mutex> hold(lock);
        return delivered;
    }

private:
    std::mutex lock;
    std::vector<std::string> delivered;
};

template <class Condition>
bool Eventually(Condition condition) {
    for (int k = 0; k < 500 && !condition(); ++k) {
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

Notification Numbered(int k) {
    Notification n;
    n.event = std::to_string(k);
    return n;
}

class Sending : public ::testing::Test {
protected:
    CollectedLines lines;
    HandWay* way = new HandWay;
    NotificationSender sender{std::unique_ptr<WayOut>(way), lines, ShortPauses};
    std::vector<std::string> said;

    std::vector<std::string> Said() {
        for (std::string& line : lines.Take()) {
            said.push_back(std::move(line));
        }
        return said;
    }
};

// Out of reach for a while: nothing is lost, all go in order, one line when
// the trouble begins and one when it ends, however many tries.
TEST_F(Sending, AWayOutOfReachLosesNothingAndSaysSoOnceEachWay) {
    way->reachable = false;
    for (int k = 0; k < 5; ++k) {
        sender.Add(Numbered(k));
    }
    ASSERT_TRUE(Eventually([&] { return way->tries >= 6; }));
    EXPECT_EQ(Said(), std::vector<std::string>{"Notifications cannot reach the hand way (error "
                                               "12029: cannot connect); they wait and are tried "
                                               "again."});
    way->reachable = true;
    ASSERT_TRUE(Eventually([&] { return sender.Waiting() == 0; }));
    EXPECT_EQ(way->Delivered(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(Said().back(), "Notifications reach the hand way again.");
    EXPECT_EQ(Said().size(), 2u);
}

// Past a thousand waiting, the oldest are let go and counted in the line
// that says the way works again.
TEST_F(Sending, PastAThousandWaitingTheOldestGoAndAreCounted) {
    way->reachable = false;
    sender.Add(Numbered(0));
    ASSERT_TRUE(Eventually([&] { return way->tries >= 1; }));
    for (int k = 1; k < 1500; ++k) {
        sender.Add(Numbered(k));
    }
    EXPECT_LE(sender.Waiting(), NotificationQueue::Most + 1);
    way->reachable = true;
    ASSERT_TRUE(Eventually([&] { return sender.Waiting() == 0; }));
    const std::vector<std::string> delivered = way->Delivered();
    ASSERT_EQ(delivered.size(), 1000u);
    EXPECT_EQ(delivered.front(), "500");
    EXPECT_EQ(delivered.back(), "1499");
    EXPECT_EQ(Said().back(),
              "Notifications reach the hand way again; 500 older ones were let go while they "
              "could not.");
}

// A way that takes a notification and fails at it lets that one go: said
// once however often it fails, and once when it works again.
TEST_F(Sending, AFailingWayIsSaidOncePerIncident) {
    way->failing = true;
    sender.Add(Numbered(0));
    sender.Add(Numbered(1));
    ASSERT_TRUE(Eventually([&] { return sender.Waiting() == 0; }));
    way->failing = false;
    sender.Add(Numbered(2));
    ASSERT_TRUE(Eventually([&] { return sender.Waiting() == 0 && !way->Delivered().empty(); }));
    EXPECT_EQ(way->Delivered(), std::vector<std::string>{"2"});
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"Notifications: the hand way ended with exit code 3.",
                                        "Notifications: the hand way works again."}));
}

// A way too slow for what comes: the oldest go past a thousand, said in one
// line once the way has taken the next.
TEST_F(Sending, MoreThanASlowWayTakesAreLetGoAndSaid) {
    way->hanging = true;
    sender.Add(Numbered(0));
    ASSERT_TRUE(Eventually([&] { return way->tries >= 1; }));
    for (int k = 1; k < 1101; ++k) {
        sender.Add(Numbered(k));
    }
    way->hanging = false;
    ASSERT_TRUE(Eventually([&] { return sender.Waiting() == 0; }));
    EXPECT_EQ(way->Delivered().size(), 1001u);
    EXPECT_EQ(Said(),
              std::vector<std::string>{
                  "Notifications: 100 older ones were let go while the hand way was busy."});
}

// A delivery that hangs does not hold the program's end.
TEST(NotificationSender, EndsAtOnceWithADeliveryUnderWay) {
    CollectedLines lines;
    auto* way = new HandWay;
    way->hanging = true;
    const auto started = std::chrono::steady_clock::now();
    {
        NotificationSender sender(std::unique_ptr<WayOut>(way), lines, ShortPauses);
        sender.Add(Numbered(0));
        ASSERT_TRUE(Eventually([&] { return way->tries >= 1; }));
        EXPECT_EQ(sender.Waiting(), 1u);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

}  // namespace
}  // namespace tarnix
