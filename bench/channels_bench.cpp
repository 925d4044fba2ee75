// What the channel file costs: checking 120 channels against their limits (a
// poll's share), reading a 120-line file, and, on Windows, a look at a file
// that has not changed (what every poll and every two seconds cost while the
// file stays the same). Prints its figures; runs natively
// (build/native/bench/channels_bench) and under Wine
// (scripts/wine-exec build/win64/bench/channels_bench.exe).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "channels/ChannelAlarms.h"
#include "channels/ChannelFile.h"
#ifdef _WIN32
#include <windows.h>

#include <fstream>

#include "channels/ChannelFileWatch.h"
#include "support/ReportedLines.h"
#endif

namespace {

using namespace tarnix;
using Clock = std::chrono::steady_clock;

// The median time of one call of work, in microseconds, over rounds of reps.
template <class Work>
double MedianMicroseconds(int rounds, int reps, Work work) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        for (int rep = 0; rep < reps; ++rep) {
            work();
        }
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                        reps);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A plant of 120 named channels, each with both limits.
std::string PlantFile() {
    std::string file = "Channel;Name;Low limit;High limit\r\n";
    for (int channel = 0; channel < ChannelCount; ++channel) {
        file += std::to_string(channel) + ";\"Kiln " + std::to_string(channel / 8) + ", zone " +
                std::to_string(channel % 8) + "\";" + std::to_string(100 + channel) + ",5;" +
                std::to_string(1500 + channel) + ",25\r\n";
    }
    return file;
}

}  // namespace

int main() {
    const std::string bytes = PlantFile();
    std::size_t named = 0;
    const double read = MedianMicroseconds(21, 200, [&] {
        const ChannelFile file = ReadChannelFile(bytes, ';', ',');
        named =
            static_cast<std::size_t>(std::count_if(file.channels.begin(), file.channels.end(),
                                                   [](const auto& c) { return c.has_value(); }));
    });
    std::printf("reading a 120-line channel file (%zu bytes, %zu channels): %.1f us\n",
                bytes.size(), named, read);

    const ChannelFile file = ReadChannelFile(bytes, ';', ',');
    ChannelAlarms alarms;
    MilliReadings readings;
    long long poll = 0;
    const double check = MedianMicroseconds(21, 2000, [&] {
        // Readings that cross limits now and then, as a plant's do.
        for (int channel = 0; channel < ChannelCount; ++channel) {
            readings[static_cast<std::size_t>(channel)] =
                (poll + channel) % 50 == 0 ? 2'000'000 : 800'000 + channel;
        }
        alarms.Check(readings, file.channels, std::chrono::milliseconds(1000 * poll++));
    });
    std::printf("checking 120 channels against their limits: %.2f us a poll\n", check);

#ifdef _WIN32
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "tarnix-channels-bench.csv";
    std::ofstream(path, std::ios::binary) << bytes;
    testing::ReportedLines log;
    ChannelFileWatch watch(path, log, ChannelFileWatch::Calibration::Said);
    watch.Look(',');
    const double look = MedianMicroseconds(21, 200, [&] { watch.Look(','); });
    std::printf("a look at an unchanged channel file: %.1f us (%d read in all)\n", look,
                watch.Reads());
    DeleteFileA(path.c_str());
#endif
    return 0;
}
