// Notifications posted to a web hook of the tests' own under Wine: the JSON
// body as it is, and a hook that redirects, answers garbage, drips, resets
// or fails loses nothing and is said once each way.
#include "notify/WebHookWayOut.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/CollectedLines.h"
#include "notify/NotificationJson.h"
#include "support/HostileHttpServer.h"

namespace tarnix {
namespace {

using namespace std::chrono_literals;
using testing::HostileHttpServer;

constexpr std::chrono::milliseconds ShortPauses[] = {0ms, 10ms, 20ms};

// The path and the query both carry made-up secrets, so a test can look for them in what the
// sender says; only the host may appear there.
FeedAddress HookAt(const HostileHttpServer& server) {
    FeedAddress address;
    address.host = "127.0.0.1";
    address.port = static_cast<std::uint16_t>(server.Port());
    address.pathAndQuery = "/services/T0/B1/XyZsecret?token=abc";
    return address;
}

// k becomes the second of the time, so Alarm(0), Alarm(1) and Alarm(2) give different JSON and a
// test can tell which one a request carried. The quotes and the UTF-8 bytes in the name must
// survive the trip in the body.
Notification Alarm(int k) {
    Notification n;
    n.event = "alarm";
    n.text = "Alarm: #17 Kiln \"3\" top is above its high limit.";
    n.station = "Kiln 3";
    n.time = {2026, 12, 18, 3, 14, k};
    n.channel = 17;
    n.name = "Kiln \"3\" top \xE6\xB8\xA9";
    return n;
}

// Polls every 10 ms for about 10 s at the least, then asks once more, so a condition that comes
// true during the last sleep still counts.
template <class Condition>
bool Eventually(Condition condition) {
    for (int k = 0; k < 1000 && !condition(); ++k) {
        Sleep(10);
    }
    return condition();
}

TEST(WebHook, PostsEachNotificationsJsonAndNothingElse) {
    HostileHttpServer hook([](int, const HostileHttpServer::Request&) {
        return HostileHttpServer::Status(200, "", "ok");
    });
    CollectedLines lines;
    {
        NotificationSender sender(std::make_unique<WebHookWayOut>(HookAt(hook)), lines,
                                  ShortPauses);
        sender.Add(Alarm(1));
        sender.Add(Alarm(2));
        ASSERT_TRUE(Eventually([&] { return sender.Waiting() == 0; }));
    }
    const std::vector<HostileHttpServer::Request> requests = hook.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].requestLine, "POST /services/T0/B1/XyZsecret?token=abc HTTP/1.1");
    EXPECT_NE(requests[0].headers.find("Content-Type: application/json; charset=utf-8"),
              std::string::npos)
        << requests[0].headers;
    EXPECT_EQ(requests[0].headers.find("Authorization"), std::string::npos);
    // The body is compared with what NotificationJson gives for the same alarm, so this checks
    // that the bytes arrive unchanged and in order, not how the JSON is built.
    EXPECT_EQ(requests[0].body, NotificationJson(Alarm(1)));
    EXPECT_EQ(requests[1].body, NotificationJson(Alarm(2)));
    EXPECT_TRUE(lines.Take().empty());
}

// Every broken answer leaves the notification waiting; once the hook answers
// 2xx all arrive, in order, and the trouble was two lines, neither naming
// more of the address than its host.
TEST(WebHook, ABrokenHookLosesNothingAndFloodsNothing) {
    // Counts only the 204 answers. It is atomic because the hook's handler raises it while the
    // test's own thread waits.
    std::atomic<int> answered{0};
    HostileHttpServer hook([&](int number, const HostileHttpServer::Request&) {
        HostileHttpServer::Answer answer;
        switch (number) {
            case 0:
                answer = HostileHttpServer::Status(302, "Location: http://127.0.0.1:9/steal\r\n");
                break;
            case 1:
                answer = HostileHttpServer::Status(500, "", "<html>down</html>");
                break;
            case 2:
                answer.bytes = "NOT HTTP AT ALL\r\n\r\n";
                break;
            case 3:
                answer = HostileHttpServer::Status(200, "", std::string(200, 'x'));
                answer.drip = 50ms;  // 10 s: past the deadline
                break;
            case 4:
                // The status says 200, but 3 of the 100 promised bytes come: an answer cut short
                // counts as a failure and the notification is sent again.
                answer.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ncut";
                break;
            default:
                answer = HostileHttpServer::Status(204);
                ++answered;
        }
        return answer;
    });
    CollectedLines lines;
    {
        // The 2000 ms deadline is what ends the dripping answer: 200 bytes at 50 ms each would
        // take 10 s, as long as Eventually waits in all.
        NotificationSender sender(std::make_unique<WebHookWayOut>(HookAt(hook), 2000ms), lines,
                                  ShortPauses);
        for (int k = 0; k < 3; ++k) {
            sender.Add(Alarm(k));
        }
        ASSERT_TRUE(Eventually([&] { return sender.Waiting() == 0; }));
    }
    EXPECT_EQ(answered.load(), 3);
    const std::vector<HostileHttpServer::Request> requests = hook.Requests();
    // Five broken answers and three good ones make 8. A redirect that was followed would not be
    // counted as a failed try here.
    ASSERT_EQ(requests.size(), 8u);
    // Requests 0 to 4 all carry the first alarm: the later ones wait behind it, which keeps the
    // order. Five failures outnumber the three pauses, so retries must go on after the last pause.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(requests[static_cast<std::size_t>(k)].body, NotificationJson(Alarm(0)));
    }
    EXPECT_EQ(requests[6].body, NotificationJson(Alarm(1)));
    EXPECT_EQ(requests[7].body, NotificationJson(Alarm(2)));
    const std::vector<std::string> said = lines.Take();
    ASSERT_EQ(said.size(), 2u);
    // rfind from position 0 matches only a prefix. The line names the first failure, the 302; the
    // four different failures after it add no line of their own.
    EXPECT_EQ(said[0].rfind("Notifications cannot reach the web hook at 127.0.0.1 (HTTP 302", 0),
              0u)
        << said[0];
    EXPECT_EQ(said[1], "Notifications reach the web hook at 127.0.0.1 again.");
    for (const std::string& line : said) {
        EXPECT_EQ(line.find("XyZsecret"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace tarnix
