// Reviewing and exporting what the hourly files hold, run by hand under Wine:
//   scripts/wine-exec build/win64/bench/review_bench.exe
// Writes a day and a week of one-second hourly files (about 90 MB and 630 MB,
// 120 readings a row) into a temporary folder, then prints the time to the
// finished plot of each and the memory the reading took above the
// program's own, and the time to export the day with all 120 channels.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/LocalSeconds.h"
#include "recording/ExportFile.h"
#include "history/PeriodExport.h"
#include "recording/CsvText.h"
#include "station/MakePollRecord.h"
#include "support/ProcessFigures.h"
#include "support/TempFolder.h"
#include "trend/PeriodReading.h"

namespace {

using namespace tarnix;
using Clock = std::chrono::steady_clock;

const LocalSeconds WeekStart = ToLocalSeconds({2024, 3, 4, 0, 0, 0});

// Plant temperatures that drift from poll to poll.
Readings ReadingsAt(LocalSeconds t) {
    Readings readings = NoReadings();
    for (int k = 0; k < ChannelCount; ++k) {
        readings[static_cast<std::size_t>(k)] =
            70.0 + 10.123 * k + static_cast<double>((t * 37 + k * 11) % 5000) / 1000.0;
    }
    return readings;
}

void WriteHours(const std::string& folder, LocalSeconds from, int hours) {
    std::string bytes;
    for (int h = 0; h < hours; ++h) {
        const LocalSeconds hour = from + LocalSeconds{h} * SecondsPerHour;
        bytes = CsvHeader();
        for (LocalSeconds t = hour; t < hour + SecondsPerHour; ++t) {
            bytes += MakePollRecord(ToLocalTime(t), ReadingsAt(t), '.').row;
        }
        FILE* file = std::fopen((folder + "\\" + LogFileName(ToLocalTime(hour))).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void Review(const std::string& folder, LocalSeconds span, const char* what) {
    const std::uint64_t before = testing::CurrentProcessFigures().privateBytes;
    const auto start = Clock::now();
    HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::uint64_t most = before;
    {
        PeriodReading reading(folder + "\\\\", WeekStart, span, {}, [done] { SetEvent(done); });
        while (!reading.CurrentProgress().finished) {
            WaitForSingleObject(done, 50);
            most = std::max(most, testing::CurrentProcessFigures().privateBytes);
        }
        std::printf(
            "%s reviewed: %.2f s to the finished plot, %lld polls, %.1f MB above the "
            "program's own at the most\n",
            what, Seconds(start),
            static_cast<long long>(
                reading.WithColumns([](const PeriodColumns& columns) { return columns.Polls(); })),
            static_cast<double>(most - before) / 1e6);
    }
    CloseHandle(done);
}

}  // namespace

int main() {
    testing::TempFolder folder;
    std::printf("writing a week of one-second hourly files...\n");
    WriteHours(folder.Path(), WeekStart, 7 * 24);
    Review(folder.Path(), SecondsPerDay, "a day");
    Review(folder.Path(), 7 * SecondsPerDay, "a week");

    const auto start = Clock::now();
    std::vector<int> all;
    for (int k = 0; k < ChannelCount; ++k) {
        all.push_back(k);
    }
    ExportFile file(folder.Path() + "\\day.csv");
    const PeriodExport exported =
        ExportPeriod(folder.Path(), WeekStart, WeekStart + SecondsPerDay, all, file, {},
                     [](std::int64_t, std::int64_t) {});
    file.Finish();
    std::printf("a day exported with all channels: %.2f s, %lld rows\n", Seconds(start),
                static_cast<long long>(exported.rows));
    return 0;
}
