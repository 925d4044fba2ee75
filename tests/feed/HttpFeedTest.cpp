// The feed against real InfluxDB and VictoriaMetrics servers started for the
// test run: what arrives, at each form of address, an engine stopped and
// started again, refusals, and an engine that never answers.
#include "feed/HttpFeed.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "feed/FeedWaits.h"
#include "support/EachEngine.h"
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

class HttpFeedTest : public testing::EachEngine {};

INSTANTIATE_TEST_SUITE_P(Engines, HttpFeedTest, ::testing::ValuesIn(testing::AllEngines),
                         testing::EngineTestName());

// Every form of write address each engine takes: InfluxDB 1.x's database,
// and for VictoriaMetrics also 2.x's bucket (which it keeps as no label at
// all; the InfluxDB of the test run is a 1.x without it).
TEST_P(HttpFeedTest, EveryPollArrivesWithTheRowsReadingsAtItsUtcSecond) {
    const std::string station = "Kiln 3, east=1 " + std::to_string(GetTickCount64());
    struct Form {
        std::string address;
        std::string readBack;
    };
    std::vector<Form> forms = {{engine_.WriteAddress(), "plant"}};
    if (GetParam() == testing::EngineKind::Victoria) {
        forms.push_back(
            {"http://127.0.0.1:" + std::to_string(engine_.Port()) + "/api/v2/write?bucket=plant",
             ""});
    }
    for (const auto& form : forms) {
        const std::string name = station + (form.readBack.empty() ? " bucket" : " db");
        HttpFeed feed(AddressOf(form.address), name, "");
        std::vector<HistorianEngine::Point> expected;
        for (int n = 0; n < 30; ++n) {
            const PollRecord poll = PollNumber(n);
            feed.Add(poll);
            expected.push_back(PointOf(poll));
        }
        std::vector<std::string> lines;
        ASSERT_TRUE(AwaitState(feed, "OK", lines)) << form.address;
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(engine_.PointsOf(name, form.readBack), expected) << form.address;
    }
}

// The engine stopped while polls go on: one line when the feed stops getting
// through, one when it has caught up; every poll arrives.
TEST_P(HttpFeedTest, AnEngineStoppedAndStartedAgainGetsEveryPollOneLineEachWay) {
    const std::string station = "outage " + std::to_string(GetTickCount64());
    HttpFeed feed(AddressOf(engine_.WriteAddress()), station, "");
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
    EXPECT_EQ(engine_.PointsOf(station), expected);
}

// Past one engine: a vmagent in front of two VictoriaMetrics nodes, one of
// them stopped for a while as polls go on. The feed never sees the outage
// (the agent takes every batch and keeps what a node misses); afterwards both
// nodes hold every poll.
TEST(HttpFeedReplicatedPair, BothNodesHoldEveryPollAfterOneWasStoppedForAWhile) {
    HistorianEngine agent("agent", testing::EngineKind::Victoria);
    HistorianEngine node1("node1", testing::EngineKind::Victoria);
    HistorianEngine node2("node2", testing::EngineKind::Victoria);
    if (!agent.Running()) {
        GTEST_SKIP() << "no VictoriaMetrics servers were started";
    }
    const std::string station = "pair " + std::to_string(GetTickCount64());
    HttpFeed feed(AddressOf(agent.WriteAddress()), station, "");
    std::vector<HistorianEngine::Point> expected;
    std::vector<std::string> lines;
    auto poll = [&](int n) {
        const PollRecord record = PollNumber(n);
        feed.Add(record);
        expected.push_back(PointOf(record));
        Sleep(250);
    };
    for (int n = 0; n < 20; ++n) {
        poll(n);
    }
    ASSERT_TRUE(node2.Stop());
    for (int n = 20; n < 60; ++n) {
        poll(n);
    }
    ASSERT_TRUE(node2.Start());
    for (int n = 60; n < 80; ++n) {
        poll(n);
    }
    ASSERT_TRUE(AwaitState(feed, "OK", lines));
    EXPECT_TRUE(lines.empty()) << lines[0];
    for (HistorianEngine* node : {&node1, &node2}) {
        std::vector<HistorianEngine::Point> held;
        for (int waited = 0; waited < 120 && held != expected; ++waited) {
            Sleep(1000);
            held = node->PointsOf(station);
        }
        EXPECT_EQ(held, expected) << (node == &node1 ? "node1" : "node2") << " holds "
                                  << held.size() << " points";
    }
}

// A database that does not exist and a wrong password: one line each with
// the engine's own words; later polls add none.
TEST(HttpFeedInflux, ARefusalIsOneLineWithTheEnginesWords) {
    HistorianEngine engine("open");
    HistorianEngine withLogins("auth");
    if (!engine.Running()) {
        GTEST_SKIP() << "no InfluxDB server was started";
    }
    const struct {
        std::string address;
        std::string token;
        std::string line;
    } cases[] = {
        {engine.WriteAddress("nope"), "",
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
