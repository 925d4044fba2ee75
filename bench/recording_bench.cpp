// What recording costs a poll: building the CSV row from 120 readings, and
// appending it to the hour's file with one write and a flush to the disk, as
// the program does; the same appends without the flush show what the flush
// adds. Runs under Wine in a fresh temporary folder and prints microseconds
// per poll.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "recording/CsvText.h"
#include "recording/HourLog.h"
#include "recording/Win32LogFile.h"
#include "station/MakePollRecord.h"
#include "support/ReportedLines.h"

namespace {

constexpr int Polls = 5000;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

// Plant temperatures from ambient to hot, every 17th channel open.
tarnix::Readings PlantReadings(int poll) {
    tarnix::Readings readings = tarnix::NoReadings();
    for (int c = 0; c < tarnix::ChannelCount; ++c) {
        if (c % 17 != 0) {
            readings[c] = 68.0 + 13.7 * c + 0.001 * poll;
        }
    }
    return readings;
}

tarnix::LocalTime PollTime(int poll) {
    // Ten-second polls that stay in one hour, so every row goes to one file.
    const int second = poll * 10 % 3600;
    return {2024, 3, 7, 9, second / 60, second % 60};
}

// The program's files, but with rows left in the system's cache.
class UnflushedFolder : public tarnix::Win32LogFolder {
public:
    std::unique_ptr<tarnix::LogFile> Open(const std::string& name) override {
        return std::make_unique<UnflushedFile>(name);
    }

private:
    class UnflushedFile : public tarnix::Win32LogFile {
    public:
        using Win32LogFile::Win32LogFile;
        bool Flush() override { return true; }
    };
};

struct Figures {
    double rowSeconds = 0;
    double appendSeconds = 0;
    std::size_t rowBytes = 0;
    std::size_t lines = 0;  // event-log lines: any would mean the run failed
};

Figures RunPolls(tarnix::LogFolder& files, LARGE_INTEGER frequency) {
    Figures figures;
    tarnix::testing::ReportedLines reported;
    std::string fileName;
    {
        tarnix::HourLog log(files, reported);
        log.Open(PollTime(0));
        fileName = log.CurrentFileName();
        for (int poll = 0; poll < Polls; ++poll) {
            const tarnix::Readings readings = PlantReadings(poll);
            const tarnix::LocalTime now = PollTime(poll);
            LARGE_INTEGER t0, t1, t2;
            QueryPerformanceCounter(&t0);
            const tarnix::PollRecord record = tarnix::MakePollRecord(now, readings, '.');
            QueryPerformanceCounter(&t1);
            log.AppendRow(record);
            QueryPerformanceCounter(&t2);
            figures.rowSeconds += Seconds(t0, t1, frequency);
            figures.appendSeconds += Seconds(t1, t2, frequency);
            figures.rowBytes += record.row.size();
        }
    }
    figures.lines = reported.Lines().size();
    DeleteFileA(fileName.c_str());
    return figures;
}

}  // namespace

int main() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder =
        std::string(temp) + "tarnix-recording-bench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    SetCurrentDirectoryA(folder.c_str());

    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    tarnix::Win32LogFolder files;
    UnflushedFolder unflushedFiles;
    const Figures flushed = RunPolls(files, frequency);
    const Figures unflushed = RunPolls(unflushedFiles, frequency);
    SetCurrentDirectoryA(temp);
    RemoveDirectoryA(folder.c_str());

    const double perPoll = 1e6 / Polls;
    std::printf("recording: %d polls, %.0f bytes per row, in %s\n", Polls,
                static_cast<double>(flushed.rowBytes) / Polls, temp);
    std::printf("  MakePollRecord (row, table, texts) %7.2f us per poll\n",
                flushed.rowSeconds * perPoll);
    std::printf("  AppendRow (write and flush)       %8.2f us per poll\n",
                flushed.appendSeconds * perPoll);
    std::printf("  MakePollRecord + AppendRow        %8.2f us per poll\n",
                (flushed.rowSeconds + flushed.appendSeconds) * perPoll);
    std::printf("  AppendRow without the flush       %8.2f us per poll\n",
                unflushed.appendSeconds * perPoll);
    std::printf("  the flush                         %8.2f us per poll\n",
                (flushed.appendSeconds - unflushed.appendSeconds) * perPoll);
    if (flushed.lines + unflushed.lines != 0) {
        std::printf("recording: the log reported %zu lines; the figures are not valid\n",
                    flushed.lines + unflushed.lines);
        return 1;
    }
    return 0;
}
