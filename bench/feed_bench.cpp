// The historian feed against real engines, run by hand under Wine with the
// test run's servers:
//   tests/feed/influxd start /tmp/influxd
//   tests/feed/victoria-metrics start /tmp/victoria
//   TARNIX_INFLUXD=/tmp/influxd TARNIX_VICTORIA=/tmp/victoria
//     scripts/wine-exec build/win64/bench/feed_bench.exe   (one command line)
//   tests/feed/influxd stop /tmp/influxd; tests/feed/victoria-metrics stop /tmp/victoria
// Prints what a poll costs the window's thread, and how fast a day of
// one-second polls of 120 readings is caught up by each engine started.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "feed/HttpFeed.h"
#include "feed/LineProtocol.h"
#include "support/HistorianEngine.h"
#include "support/PollRecords.h"

namespace {

using namespace tarnix;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t DayStart = 1'709'769'600;  // 2024-03-07 00:00:00 UTC
constexpr int DayPolls = 24 * 60 * 60;

FeedAddress AddressOf(const std::string& text) {
    std::string reason;
    return *ParseFeedAddress(text, reason);
}

// 120 readings that change from poll to poll, as a furnace line's do.
MilliReadings ReadingsOf(int poll) {
    MilliReadings readings{};
    for (int channel = 0; channel < ChannelCount; ++channel) {
        readings[channel] = 70'000 + channel * 10'123 + (poll * 37 + channel * 11) % 5'000;
    }
    return readings;
}

bool AwaitOk(HttpFeed& feed, int timeoutSeconds) {
    const auto end = Clock::now() + std::chrono::seconds(timeoutSeconds);
    while (Clock::now() < end) {
        if (feed.StateText() == "Historian: OK") {
            return true;
        }
        Sleep(20);
    }
    return false;
}

// Catches a day of one-second polls up into engine; false when it did not
// within ten minutes.
bool CatchUpADay(testing::HistorianEngine& engine, std::size_t lineBytes) {
    HttpFeed feed(AddressOf(engine.WriteAddress()), "bench day", "");
    std::vector<FeedPoint> day(DayPolls);
    for (int poll = 0; poll < DayPolls; ++poll) {
        day[poll] = FeedPoint{DayStart + poll, ReadingsOf(poll)};
    }
    const auto start = Clock::now();
    feed.AddEarlier(day);
    if (!AwaitOk(feed, 600)) {
        std::printf("%s: a day of polls was not caught up within 10 minutes\n",
                    testing::EngineName(engine.Kind()).c_str());
        return false;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: a day of one-second polls (%d) caught up in %.1f s: %.0f polls/s, %.1f MB\n",
                testing::EngineName(engine.Kind()).c_str(), DayPolls, seconds, DayPolls / seconds,
                static_cast<double>(lineBytes) * DayPolls / 1e6);
    return true;
}

}  // namespace

int main() {
    testing::HistorianEngine influx("open");
    testing::HistorianEngine victoria("single", testing::EngineKind::Victoria);
    if (!influx.Running() && !victoria.Running()) {
        std::printf("neither TARNIX_INFLUXD nor TARNIX_VICTORIA names a running engine\n");
        return 1;
    }
    testing::HistorianEngine& engine = influx.Running() ? influx : victoria;

    std::string body;
    AppendPointLine(body, EscapeTagValue("bench day"), FeedPoint{DayStart, ReadingsOf(0)});
    std::printf("one poll of 120 readings: %zu bytes of line protocol\n", body.size());
    for (testing::HistorianEngine* each : {&influx, &victoria}) {
        if (each->Running() && !CatchUpADay(*each, body.size())) {
            return 1;
        }
    }

    {
        // The poll's share: Add while the feed sends, one poll every 2 ms.
        HttpFeed feed(AddressOf(engine.WriteAddress()), "bench polls", "");
        std::vector<double> costs;
        for (int poll = 0; poll < 2000; ++poll) {
            PollRecord record;
            record.utcSeconds = DayStart + DayPolls + poll;
            record.thousandths = ReadingsOf(poll);
            const auto start = Clock::now();
            feed.Add(record);
            costs.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            Sleep(2);
        }
        AwaitOk(feed, 60);
        std::sort(costs.begin(), costs.end());
        std::printf(
            "a poll's cost on the window's thread: median %.1f us, 99th percentile "
            "%.1f us, slowest %.1f us\n",
            costs[costs.size() / 2], costs[costs.size() * 99 / 100], costs.back());
    }
    return 0;
}
