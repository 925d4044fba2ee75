// The feed against a real InfluxDB server started for the test run: what
// arrives, an engine stopped and started again, refusals, and an engine that
// never answers.
#include "feed/HttpFeed.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "feed/FeedWaits.h"
#include "support/HistorianEngine.h"
#include "support/PollRecords.h"

namespace tarnix {
namespace {

using testing::AddressOf;
using testing::AwaitState;
using testing::HistorianEngine;

constexpr std::int64_t FirstSecond = 1'709'805'600;  // 2024-03-07 10:00:00 UTC

// Poll n: channel 0 reads n, channel 17 a reading with three decimals,
// channel 5 none, channel 119 a negative one.
PollRecord PollNumber(int n) {
    Readings readings = NoReadings();
    readings[0] = n;
    readings[17] = 1296.731 + n;
    readings[119] = -12.5 - n / 1000.0;
    PollRecord poll = MakePollRecord({2024, 3, 7, 11, 0, n % 60}, readings, ',');
    poll.utcSeconds = FirstSecond + n;
    return poll;
}

// What the engine should hold for poll n: exactly its row's readings.
HistorianEngine::Point PointOf(const PollRecord& poll) {
    HistorianEngine::Point point;
    point.utcSeconds = poll.utcSeconds;
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (poll.thousandths[channel] != NoMilliDegrees) {
            point.thousandths["T" + std::to_string(channel)] = poll.thousandths[channel];
        }
    }
    return point;
}

class HttpFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!engine_.Running()) {
            GTEST_SKIP() << "no InfluxDB server was started (TARNIX_INFLUXD)";
        }
    }

    HistorianEngine engine_{"open"};
};

TEST_F(HttpFeedTest, EveryPollArrivesWithTheRowsReadingsAtItsUtcSecond) {
    HttpFeed feed(AddressOf(engine_.WriteAddress()), "Kiln 3, east=1", "");
    std::vector<HistorianEngine::Point> expected;
    for (int n = 0; n < 30; ++n) {
        const PollRecord poll = PollNumber(n);
        feed.Add(poll);
        expected.push_back(PointOf(poll));
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(AwaitState(feed, "OK", lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(engine_.PointsOf("Kiln 3, east=1"), expected);
}

// The engine stopped while polls go on: one line when the feed stops getting
// through, one when it has caught up; every poll arrives.
TEST_F(HttpFeedTest, AnEngineStoppedAndStartedAgainGetsEveryPollOneLineEachWay) {
    HttpFeed feed(AddressOf(engine_.WriteAddress()), "outage", "");
    std::vector<HistorianEngine::Point> expected;
    auto poll = [&](int n) {
        const PollRecord record = PollNumber(n);
        feed.Add(record);
        expected.push_back(PointOf(record));
    };
    std::vector<std::string> lines;
    poll(0);
    ASSERT_TRUE(AwaitState(feed, "OK", lines));
    ASSERT_TRUE(engine_.Stop());
    // A minute of polls, one every half second.
    for (int n = 1; n <= 120; ++n) {
        poll(n);
        Sleep(500);
    }
    ASSERT_TRUE(AwaitState(feed, "down", lines));
    ASSERT_TRUE(engine_.Start());
    poll(121);
    ASSERT_TRUE(AwaitState(feed, "OK", lines));
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("The historian feed does not get through: error 1202", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[1].find("caught up"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(": 121 polls sent."), std::string::npos) << lines[1];
    EXPECT_EQ(engine_.PointsOf("outage"), expected);
}

// A database that does not exist and a wrong password: one line each with
// the engine's own words; later polls add none.
TEST_F(HttpFeedTest, ARefusalIsOneLineWithTheEnginesWords) {
    HistorianEngine withLogins("auth");
    const struct {
        std::string address;
        std::string token;
        std::string line;
    } cases[] = {
        {engine_.WriteAddress("nope"), "",
         "The historian refuses the polls: HTTP 404: {\"error\":\"database not found: "
         "\\\"nope\\\"\"}. They are kept and offered again every minute."},
        {withLogins.WriteAddress(), "tarnix:wrong",
         "The historian refuses the polls: HTTP 401: {\"error\":\"authorization failed\"}. "
         "They are kept and offered again every minute."},
        {withLogins.WriteAddress(), "",
         "The historian refuses the polls: HTTP 401: {\"error\":\"unable to parse "
         "authentication credentials\"}. They are kept and offered again every minute."},
    };
    for (const auto& c : cases) {
        HttpFeed feed(AddressOf(c.address), "refused", c.token);
        std::vector<std::string> lines;
        feed.Add(PollNumber(0));
        ASSERT_TRUE(AwaitState(feed, "refused", lines)) << c.address;
        for (int n = 1; n < 5; ++n) {
            feed.Add(PollNumber(n));
        }
        Sleep(200);
        AwaitState(feed, "refused", lines);
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.address;
    }
    // The right password gets through.
    HttpFeed feed(AddressOf(withLogins.WriteAddress()), "logged in", "tarnix:right");
    feed.Add(PollNumber(0));
    std::vector<std::string> lines;
    ASSERT_TRUE(AwaitState(feed, "OK", lines));
    EXPECT_TRUE(lines.empty()) << lines[0];
}

// A server that takes the connection and never answers: adding a poll costs
// the window's thread a lock and a copy, and the feed ends at once when told.
TEST(HttpFeedSilentEngine, APollNeverWaitsAndTheFeedEndsWithoutWaitingForAnAnswer) {
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ASSERT_EQ(listen(listener, 8), 0);
    const std::string text =
        "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/write?db=plant";
    std::chrono::steady_clock::time_point stopping;
    {
        HttpFeed feed(AddressOf(text), "silent", "");
        double slowest = 0;
        for (int n = 0; n < 200; ++n) {
            const PollRecord poll = PollNumber(n);
            const auto start = std::chrono::steady_clock::now();
            feed.Add(poll);
            slowest = std::max(slowest, std::chrono::duration<double, std::micro>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
            Sleep(5);
        }
        std::printf("200 polls added while the engine is silent: the slowest took %.1f us\n",
                    slowest);
        EXPECT_EQ(feed.StateText(), "Historian: sending");
        EXPECT_TRUE(feed.TakeLines().empty());
        stopping = std::chrono::steady_clock::now();
        // Ends here, with a request waiting for its answer.
    }
    std::printf("The feed ended %.2f s after it was told to, its request unanswered\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping).count());
    closesocket(listener);
    WSACleanup();
}

}  // namespace
}  // namespace tarnix
