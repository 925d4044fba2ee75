// What the trend's history costs at one poll a second: the memory 24 hours of
// polls take (filled on a simulated clock), and the time it takes at start-up
// to read 24 hourly files of one-second rows back (86,400 rows, written as
// the program writes them, with the demo board's plant temperatures and its
// open channels), and saving 8 channels of the day as the trend's CSV file.
// Prints its figures; runs natively and under Wine.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DemoBoard.h"
#include "history/History.h"
#include "history/HourFiles.h"
#include "history/TrendCsv.h"
#include "recording/CsvText.h"
#include "station/MakePollRecord.h"
#include "support/PollRecords.h"

namespace {

using tarnix::LocalSeconds;

constexpr int Hours = 24;
constexpr int ReadRuns = 3;
const LocalSeconds FirstPoll = tarnix::ToLocalSeconds({2024, 3, 7, 9, 0, 0});

tarnix::Readings DemoReadings(LocalSeconds time) {
    const auto seconds = static_cast<double>(time - FirstPoll);
    tarnix::Readings readings = tarnix::NoReadings();
    for (int c = 0; c < tarnix::ChannelCount; ++c) {
        if (const auto reading =
                tarnix::sim::DemoThermocoupleF(tarnix::ScanWordOfChannel(c), seconds)) {
            readings[c] = *reading;
        }
    }
    return readings;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time this process has had, where clock() counts it (not on
// Windows, where it is the time since the start): on a busy machine it shows
// what the work costs apart from waiting for the processor.
double ProcessorSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The resident set in bytes, where the system tells it (Linux); 0 elsewhere.
long long ResidentBytes() {
#ifdef __linux__
    long long pages = 0;
    long long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * 4096;
#else
    return 0;
#endif
}

void MemoryOfADay() {
    const long long residentBefore = ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    tarnix::History history;
    // A day and an hour: the first hour has been dropped again.
    for (LocalSeconds time = FirstPoll; time < FirstPoll + (Hours + 1) * tarnix::SecondsPerHour;
         ++time) {
        history.Add(time, tarnix::MilliReadingsOf(DemoReadings(time)));
    }
    const double seconds = SecondsSince(start);
    const long long residentGrowth = ResidentBytes() - residentBefore;
    const double readings = static_cast<double>(history.Size()) * tarnix::ChannelCount;
    std::printf("History of 25 hours of one-second polls (simulated clock):\n");
    std::printf("  polls kept           %zu\n", history.Size());
    std::printf("  MemoryBytes          %.1f MB\n", history.MemoryBytes() / 1e6);
    std::printf("  per reading          %.3f bytes (bound: 4)\n", history.MemoryBytes() / readings);
    if (residentGrowth > 0) {
        std::printf("  resident growth      %.1f MB, %.3f bytes per reading\n",
                    residentGrowth / 1e6, residentGrowth / readings);
    }
    std::printf("  Add, with conversion %.2f us per poll\n", seconds / history.Size() * 1e6);

    // Saving the widest trend: 8 channels over the whole day.
    const auto saveStart = std::chrono::steady_clock::now();
    const std::string csv =
        tarnix::TrendCsv(history, {17, 0, 5, 13, 40, 77, 100, 119}, history.TimeAt(0),
                         history.TimeAt(history.Size() - 1), ',');
    std::printf("  TrendCsv, 8 channels %.3f s, %.1f MB\n", SecondsSince(saveStart),
                csv.size() / 1e6);
}

void ReadADayOfFiles() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "tarnix-history-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::uintmax_t bytes = 0;
    for (int hour = 0; hour < Hours; ++hour) {
        const LocalSeconds start = FirstPoll + hour * tarnix::SecondsPerHour;
        const auto name = folder / tarnix::LogFileName(tarnix::ToLocalTime(start));
        std::ofstream file(name, std::ios::binary);
        file << tarnix::CsvHeader();
        for (LocalSeconds time = start; time < start + tarnix::SecondsPerHour; ++time) {
            // Half the hours with the decimal comma, whose fields are quoted.
            file << tarnix::MakePollRecord(tarnix::ToLocalTime(time), DemoReadings(time),
                                           hour % 2 ? ',' : '.')
                        .row;
        }
        file.close();
        bytes += std::filesystem::file_size(name);
    }

    double best = 1e9;
    double bestProcessor = 1e9;
    std::size_t rows = 0;
    for (int run = 0; run < ReadRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = ProcessorSeconds();
        const tarnix::History history =
            tarnix::ReadRecentHours(folder.string(), FirstPoll + Hours * tarnix::SecondsPerHour, {})
                .history;
        best = std::min(best, SecondsSince(start));
        bestProcessor = std::min(bestProcessor, ProcessorSeconds() - processorStart);
        rows = history.Size();
    }

    // The same files' bytes already in memory: what the parsing and the
    // history take of that time.
    std::vector<std::string> contents;
    for (int hour = 0; hour < Hours; ++hour) {
        const LocalSeconds start = FirstPoll + hour * tarnix::SecondsPerHour;
        std::ifstream file(folder / tarnix::LogFileName(tarnix::ToLocalTime(start)),
                           std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(folder);
    double bestInMemory = 1e9;
    double bestInMemoryProcessor = 1e9;
    for (int run = 0; run < ReadRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = ProcessorSeconds();
        tarnix::History history;
        for (int hour = 0; hour < Hours; ++hour) {
            tarnix::ReadHourFile(contents[hour],
                                 tarnix::ToLocalTime(FirstPoll + hour * tarnix::SecondsPerHour),
                                 FirstPoll, FirstPoll + Hours * tarnix::SecondsPerHour, history);
        }
        bestInMemory = std::min(bestInMemory, SecondsSince(start));
        bestInMemoryProcessor =
            std::min(bestInMemoryProcessor, ProcessorSeconds() - processorStart);
    }

    std::printf("Reading 24 hourly files of one-second rows back (best of %d):\n", ReadRuns);
    std::printf("  files                %d, %.1f MB\n", Hours, bytes / 1e6);
    std::printf("  rows read            %zu\n", rows);
    std::printf("  ReadRecentHours      %.3f s (%.0f MB/s)\n", best, bytes / 1e6 / best);
    std::printf("  of which parsing     %.3f s (the bytes in memory)\n", bestInMemory);
#ifndef _WIN32
    std::printf("  processor time       %.3f s, of which parsing %.3f s\n", bestProcessor,
                bestInMemoryProcessor);
#endif
}

}  // namespace

int main() {
    MemoryOfADay();
    ReadADayOfFiles();
    return 0;
}
