// demo_history [HOURS [INTERVAL]]: writes into the current folder the hourly
// CSV files the demo board would have filled over the HOURS hours (default 3)
// before now, one row every INTERVAL seconds (default 10), through the
// program's own conversion and row text. The board's time runs up to 0 at the
// moment the tool runs, so that a Tarnix started at once continues the curves.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoBoard.h"
#include "common/LocalSeconds.h"
#include "measurement/Readings.h"
#include "measurement/Sensors.h"
#include "recording/CsvText.h"
#include "station/MakePollRecord.h"

namespace {

tarnix::LocalSeconds NowSeconds() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return tarnix::ToLocalSeconds(
        tarnix::LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond});
}

bool Append(const std::string& name, const std::string& text) {
    FILE* file = std::fopen(name.c_str(), "ab");
    if (file == nullptr) {
        return false;
    }
    const bool whole = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && whole;
}

}  // namespace

int main(int argc, char** argv) {
    const long hours = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3;
    const long interval = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10;
    if (hours < 1 || hours > 62 * 24 || interval < 1 || interval > 3600) {
        std::fprintf(stderr, "usage: demo_history [HOURS 1-1488 [INTERVAL 1-3600 s]]\n");
        return 2;
    }
    const tarnix::LocalSeconds now = NowSeconds();
    std::string fileName;
    std::string rows;
    long written = 0;
    for (tarnix::LocalSeconds t = now - hours * tarnix::SecondsPerHour; t < now; t += interval) {
        const tarnix::LocalTime time = tarnix::ToLocalTime(t);
        const std::string name = tarnix::LogFileName(time);
        if (name != fileName) {
            if (!fileName.empty() && !Append(fileName, rows)) {
                std::fprintf(stderr, "demo_history: cannot write %s\n", fileName.c_str());
                return 1;
            }
            fileName = name;
            rows = tarnix::CsvHeader();
        }
        tarnix::ScanWords words{};
        for (int channel = 0; channel < tarnix::ScanWordCount; ++channel) {
            words[static_cast<std::size_t>(channel)] =
                tarnix::sim::DemoWord(channel, static_cast<double>(t - now));
        }
        rows += tarnix::MakePollRecord(time, tarnix::ConvertScan(words), '.').row;
        ++written;
    }
    if (!fileName.empty() && !Append(fileName, rows)) {
        std::fprintf(stderr, "demo_history: cannot write %s\n", fileName.c_str());
        return 1;
    }
    std::printf("demo_history: %ld rows over %ld hours\n", written, hours);
    return 0;
}
