// The feed against engines and proxies that answer wrongly or hostilely: a
// redirect elsewhere, a body limit, an answer dripped or cut off, batches
// rejected in part or whole, a partial write of a real engine, and station
// names the line protocol must carry to each engine.
#include "feed/HttpFeed.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "feed/FeedWaits.h"
#include "feed/LineProtocol.h"
#include "support/EachEngine.h"
#include "support/HistorianEngine.h"
#include "support/HostileHttpServer.h"
#include "support/PollRecords.h"

namespace tarnix {
namespace {

using testing::AddressOf;
using testing::AwaitState;
using testing::HistorianEngine;
using testing::HostileHttpServer;
using Answer = HostileHttpServer::Answer;

PollRecord PollAt(std::int64_t utcSeconds, int n) {
    Readings readings = NoReadings();
    readings[0] = n;
    readings[17] = 1296.731;
    PollRecord poll = MakePollRecord({2024, 3, 7, 11, 0, n % 60}, readings, ',');
    poll.utcSeconds = utcSeconds;
    return poll;
}

std::size_t PointLines(const std::string& body) {
    return static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
}

// A redirect, to another port or another host name, is a refusal said with
// where it pointed; nothing, least of all the credential, goes there.
TEST(HttpFeedHostile, ARedirectIsARefusalAndTheCredentialStaysWithTheEngine) {
    HostileHttpServer elsewhere(
        [](int, const HostileHttpServer::Request&) { return HostileHttpServer::Status(204); });
    const struct {
        int status;
        std::string location;
    } cases[] = {
        {307, "http://127.0.0.1:" + std::to_string(elsewhere.Port()) + "/write?db=plant"},
        {302, "http://localhost:" + std::to_string(elsewhere.Port()) + "/steal"},
        {301, "https://127.0.0.1:" + std::to_string(elsewhere.Port()) + "/write"},
        {308, "/elsewhere"},
    };
    for (const auto& c : cases) {
        HostileHttpServer engine([&](int, const HostileHttpServer::Request&) {
            return HostileHttpServer::Status(c.status, "Location: " + c.location + "\r\n");
        });
        std::vector<std::string> lines;
        {
            HttpFeed feed(AddressOf(engine.WriteAddress()), "redirected", "secret-token");
            for (int n = 0; n < 5; ++n) {
                feed.Add(PollAt(1'709'805'600 + n, n));
            }
            ASSERT_TRUE(AwaitState(feed, "refused", lines)) << c.status;
            for (int n = 5; n < 10; ++n) {
                feed.Add(PollAt(1'709'805'600 + n, n));
                Sleep(50);
            }
            AwaitState(feed, "refused", lines);
        }
        EXPECT_EQ(lines,
                  std::vector<std::string>{
                      "The historian refuses the polls: HTTP " + std::to_string(c.status) + " to " +
                      c.location +
                      " (a redirect, which the feed does not follow). They are kept and "
                      "offered again every minute."})
            << c.status;
        ASSERT_EQ(engine.Requests().size(), 1u) << c.status;
        EXPECT_NE(engine.Requests()[0].headers.find("Authorization: Token secret-token"),
                  std::string::npos);
    }
    EXPECT_TRUE(elsewhere.Requests().empty());
}

// A proxy with a body limit: the batch kept during an outage is offered in
// halves until it goes through; every poll arrives, in order, said in one line.
TEST(HttpFeedHostile, ABatchTooLargeIsOfferedInHalvesAndEveryPollArrives) {
    constexpr std::size_t Limit = 10;
    std::atomic<bool> down{true};
    // Only the server's thread touches it until the feed has caught up.
    std::string stored;
    std::vector<std::size_t> sizes;
    HostileHttpServer proxy([&](int, const HostileHttpServer::Request& request) {
        sizes.push_back(PointLines(request.body));
        if (down) {
            return HostileHttpServer::Status(503, "", "down for a minute");
        }
        if (PointLines(request.body) > Limit) {
            return HostileHttpServer::Status(413, "", "<html>Request Entity Too Large</html>");
        }
        stored += request.body;
        return HostileHttpServer::Status(204);
    });
    HttpFeed feed(AddressOf(proxy.WriteAddress()), "limited", "");
    std::vector<std::string> lines;
    feed.Add(PollAt(1'709'805'600, 0));
    ASSERT_TRUE(AwaitState(feed, "down", lines));
    for (int n = 1; n < 76; ++n) {
        feed.Add(PollAt(1'709'805'600 + n, n));
    }
    down = false;
    ASSERT_TRUE(AwaitState(feed, "OK", lines));
    EXPECT_EQ(PointLines(stored), 76u) << ::testing::PrintToString(sizes);
    EXPECT_LT(stored.find(" 1709805600000000000"), stored.find(" 1709805675000000000"));
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[1],
              "The historian refuses a batch of 76 polls as too large (HTTP 413); the polls are "
              "sent in smaller batches.");
    EXPECT_NE(lines[2].find("caught up"), std::string::npos) << lines[2];
}

// An engine that answers as InfluxDB 3 does: the lines it rejects listed, a
// hundred at most, whether it rejected some of a batch or all. A batch
// rejected whole is refused and kept, never let go; a list as long as the
// engine lists is not taken as the count, and the batch goes in halves until
// the answers can be counted. Every line the engine takes is stored once.
TEST(HttpFeedHostile, ABatchRejectedWholeIsKeptAndAListThatMayBeCutIsNotTakenAsTheCount) {
    std::atomic<int> mode{0};  // 0 down, 1 every line rejected, 2 three in four
    // Only the server's thread touches it until the feed has caught up.
    std::map<std::int64_t, int> stored;
    HostileHttpServer engine([&](int, const HostileHttpServer::Request& request) {
        if (mode == 0) {
            return HostileHttpServer::Status(503, "", "down for a minute");
        }
        std::string listing;
        int listed = 0;
        int lineNumber = 0;
        std::istringstream lines(request.body);
        for (std::string line; std::getline(lines, line);) {
            ++lineNumber;
            const std::int64_t second = std::stoll(line.substr(line.rfind(' ') + 1, 10));
            if (mode == 1 || (second - 1'709'805'600) % 4 != 0) {
                if (listed++ < 100) {
                    listing += std::string(listing.empty() ? "" : ",") +
                               R"({"original_line":"tarnix","line_number":)" +
                               std::to_string(lineNumber) + R"(,"error_message":"type conflict"})";
                }
            } else {
                ++stored[second];
            }
        }
        if (listed == 0) {
            return HostileHttpServer::Status(204);
        }
        return HostileHttpServer::Status(
            400, "Content-Type: application/json\r\n",
            R"({"error":"partial write of line protocol occurred","data":[)" + listing + "]}");
    });
    HttpFeed feed(AddressOf(engine.WriteAddress()), "v3", "");
    std::vector<std::string> lines;
    feed.Add(PollAt(1'709'805'600, 0));
    ASSERT_TRUE(AwaitState(feed, "down", lines));
    for (int n = 1; n < 150; ++n) {
        feed.Add(PollAt(1'709'805'600 + n, n));
    }
    mode = 2;
    ASSERT_TRUE(AwaitState(feed, "OK", lines));
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[1].rfind("The historian rejects lines of a batch of 150 polls without saying "
                             "whether it stored the others (HTTP 400: ",
                             0),
              0u)
        << lines[1];
    EXPECT_NE(lines[1].find("; the polls are sent in smaller batches."), std::string::npos);
    EXPECT_EQ(lines[2].rfind("The historian stored the polls but dropped 56 points of them: HTTP "
                             "400: ",
                             0),
              0u)
        << lines[2];
    EXPECT_NE(lines[3].find("caught up"), std::string::npos) << lines[3];
    // Polls 0, 4, ..., 148, the first half's perhaps twice over as the same
    // point.
    ASSERT_EQ(stored.size(), 38u);
    for (int n = 0; n < 150; n += 4) {
        EXPECT_EQ(stored.count(1'709'805'600 + n), 1u) << n;
    }

    // Now every line is rejected: a refusal, said once, and the polls kept.
    mode = 1;
    lines.clear();
    for (int n = 150; n < 160; ++n) {
        feed.Add(PollAt(1'709'805'600 + n, n));
        Sleep(50);
    }
    ASSERT_TRUE(AwaitState(feed, "refused", lines));
    Sleep(500);
    AwaitState(feed, "refused", lines);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("The historian refuses the polls: HTTP 400, ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" rejected: {\"error\":\"partial write of line protocol occurred\""),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(stored.size(), 38u);
}

// An answer dripped a byte at a time, one cut off in its headers or its body,
// and one never given: none accepts the batch, and a request ends at its one
// deadline whatever the engine does.
TEST(HttpFeedHostile, OnlyAWholeAnswerInTimeAcceptsABatch) {
    const std::string whole = "HTTP/1.1 204 No Content\r\nX-Influxdb-Version: 1.8\r\n\r\n";
    const struct {
        const char* what;
        Answer answer;
    } cases[] = {
        {"dripped", Answer{whole, std::chrono::milliseconds(400)}},
        {"cut in its headers", Answer{"HTTP/1.1 200 OK\r\nContent-Ty"}},
        {"cut in its body", Answer{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"ok\""}},
        {"never given", Answer{"", {}, true}},
    };
    for (const auto& c : cases) {
        HostileHttpServer engine([&](int, const HostileHttpServer::Request&) { return c.answer; });
        std::vector<std::string> lines;
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point stopping;
        {
            HttpFeed feed(AddressOf(engine.WriteAddress()), "cut", "",
                          std::chrono::milliseconds(2000));
            feed.Add(PollAt(1'709'805'600, 0));
            ASSERT_TRUE(AwaitState(feed, "down", lines, 10000)) << c.what;
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("An answer %s: the batch was given up after %.2f s\n", c.what, took);
            EXPECT_LT(took, 4.0) << c.what;
            // Ends while a request of the next try may be under way.
            Sleep(1100);
            stopping = std::chrono::steady_clock::now();
        }
        const double stop =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping).count();
        std::printf("  and the feed ended %.2f s after it was told to\n", stop);
        EXPECT_LT(stop, 2.0) << c.what;
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines[0].rfind("The historian feed does not get through: ", 0), 0u) << lines[0];
        EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    }
}

class HttpFeedRealEngine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!engine_.Running()) {
            GTEST_SKIP() << "no InfluxDB server was started (TARNIX_INFLUXD)";
        }
    }

    HistorianEngine engine_{"open"};
};

// An engine that keeps an hour: the hours before it are dropped by the engine,
// said once, and every poll after them is stored.
TEST_F(HttpFeedRealEngine, APartialWriteCountsAsDeliveredAndThePollsAfterItGoOn) {
    engine_.Query("DROP DATABASE hour", "");
    engine_.Query("CREATE DATABASE hour WITH DURATION 1h", "");
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    HttpFeed feed(AddressOf(engine_.WriteAddress("hour")), "short", "");
    // Two hours ago, 100 polls, then 20 of now.
    std::vector<FeedPoint> earlier;
    for (int n = 0; n < 100; ++n) {
        const PollRecord poll = PollAt(now - 7200 + n, n);
        earlier.push_back(FeedPoint{poll.utcSeconds, poll.thousandths});
    }
    for (int n = 0; n < 20; ++n) {
        feed.Add(PollAt(now - 20 + n, n));
    }
    feed.AddEarlier(earlier);
    std::vector<std::string> lines;
    ASSERT_TRUE(AwaitState(feed, "OK", lines));
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("The historian stored the polls but dropped 100 points of them: HTTP "
                             "400: {\"error\":\"partial write: points beyond retention policy "
                             "dropped=100\"}",
                             0),
              0u)
        << lines[0];
    EXPECT_EQ(engine_.PointsOf("short", "hour").size(), 20u);
}

class HttpFeedEngines : public testing::EachEngine {};

INSTANTIATE_TEST_SUITE_P(Engines, HttpFeedEngines, ::testing::ValuesIn(testing::AllEngines),
                         testing::EngineTestName());

// Names in another script, quotes, blanks, commas, equals signs and backslashes
// arrive exactly as given; two stations never share one tag.
TEST_P(HttpFeedEngines, StationNamesArriveAsGiven) {
    const char* names[] = {"\xE6\x9D\xB1\xE4\xBA\xAC-Kiln",
                           "\xE5\xA4\xA7\xE9\x98\xAA-Kiln",
                           "Kiln \"3\"",
                           "Kiln 3, east=1",
                           "a\\b",
                           "c\\\\ d"};
    if (GetParam() == testing::EngineKind::Influx) {
        engine_.Query("DROP DATABASE names", "");
        engine_.Query("CREATE DATABASE names", "");
    }
    for (const char* name : names) {
        ASSERT_TRUE(TagValueArrivesExactly(name)) << name;
        // VictoriaMetrics reads two backslashes in a row as one (the manual
        // says so): "c\\ d" arrives there as "c\ d".
        if (GetParam() == testing::EngineKind::Victoria && std::strstr(name, "\\\\") != nullptr) {
            continue;
        }
        HttpFeed feed(AddressOf(engine_.WriteAddress("names")), name, "");
        feed.Add(PollAt(1'709'805'600, 1));
        std::vector<std::string> lines;
        ASSERT_TRUE(AwaitState(feed, "OK", lines)) << name;
        EXPECT_EQ(engine_.PointsOf(name, "names").size(), 1u) << name;
    }
}

}  // namespace
}  // namespace tarnix
