// Feeds arbitrary bytes to the reader of the hourly files as one file: it never
// crashes, keeps only rows of the span asked for, in time order, with readings
// the history can hold; and every row it keeps, written again as the program
// writes rows, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "history/HourFiles.h"
#include "measurement/MilliDegrees.h"
#include "recording/CsvText.h"

namespace {

const tarnix::LocalTime FileHour{2024, 3, 7, 9, 0, 0};

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnix;
    const LocalSeconds from = ToLocalSeconds(FileHour) + 600;
    const LocalSeconds before = from + 1800;
    History history;
    ReadHourFile(std::string_view(reinterpret_cast<const char*>(data), size), FileHour, from,
                 before, history);
    for (std::size_t i = 0; i < history.Size(); ++i) {
        const LocalSeconds time = history.TimeAt(i);
        Check(time >= from && time < before);
        Check(i == 0 || history.TimeAt(i - 1) <= time);
        for (int c = 0; c < ChannelCount; ++c) {
            const MilliDegrees reading = history.ReadingAt(i, c);
            Check(reading == NoMilliDegrees ||
                  (reading >= -MaxStoredMilliDegrees && reading <= MaxStoredMilliDegrees));
        }
        for (char separator : {'.', ','}) {
            // The row as the writer's own rules write these readings.
            std::string row;
            StartCsvRow(row, ToLocalTime(time));
            for (int c = 0; c < ChannelCount; ++c) {
                AddCsvField(row, FormatMilliDegrees(history.ReadingAt(i, c), separator));
            }
            EndCsvRow(row);
            History again;
            ReadHourFile(row, FileHour, from, before, again);
            Check(again.Size() == 1 && again.TimeAt(0) == time);
            for (int c = 0; c < ChannelCount; ++c) {
                Check(again.ReadingAt(0, c) == history.ReadingAt(i, c));
            }
        }
    }
    return 0;
}
