#include "history/PeriodExport.h"

#include "history/HourFiles.h"
#include "parsing/CsvReader.h"
#include "recording/CsvText.h"

namespace tarnix {

namespace {

// Each field of a row's line after its time as it stands, quotes kept (a
// decimal comma stands inside them).
void SplitFields(std::string_view fields, std::vector<std::string_view>& out) {
    out.clear();
    CsvReader reader(fields, ',');
    for (;;) {
        const CsvField field = reader.NextField();
        out.push_back(field.raw);
        if (field.endsRecord) {
            return;
        }
    }
}

}  // namespace

PeriodExport ExportPeriod(
    const std::string& folder, LocalSeconds start, LocalSeconds end,
    const std::vector<int>& channels, ExportSink& sink, std::stop_token cancel,
    const std::function<void(std::int64_t done, std::int64_t total)>& progress) {
    PeriodExport result;
    if (!sink.Write(CsvHeaderOf(channels))) {
        result.end = PeriodExport::End::WriteFailed;
        return result;
    }
    // The reading stops when the export is cancelled or its sink refuses bytes.
    std::stop_source stop;
    const std::stop_callback cancelled(cancel, [&stop] { stop.request_stop(); });
    const LocalSeconds firstHour = StartOfHour(start);
    const std::int64_t hours = (end - firstHour + SecondsPerHour - 1) / SecondsPerHour;
    std::vector<std::string_view> fields;
    std::string row;
    ReadHourFiles(
        folder, start, end, stop.get_token(), [](LocalSeconds, const MilliReadings&) {},
        [&](const HourFileOutcome& outcome) {
            HourFileOutcome exported = outcome;
            // Repeated seconds are exported: only lines that are no rows go.
            exported.skips.lines -= exported.skips.repeated;
            if (const std::string note = HourFileNote(exported); !note.empty()) {
                result.notes.push_back(note + ".");
            }
            progress((outcome.hour - firstHour) / SecondsPerHour + 1, hours);
        },
        [&](LocalSeconds time, std::string_view line) {
            if (stop.stop_requested()) {
                return;
            }
            // "hh:mm:ss," then the fields, one per channel: the reader checked.
            SplitFields(line.substr(9), fields);
            // The line's time with its date: the reader took both from them.
            row = CsvDateTimeText(ToLocalTime(time));
            for (const int channel : channels) {
                row += ',';
                row.append(fields[static_cast<std::size_t>(channel)]);
            }
            row += "\r\n";
            if (!sink.Write(row)) {
                result.end = PeriodExport::End::WriteFailed;
                stop.request_stop();
                return;
            }
            ++result.rows;
        });
    if (result.end == PeriodExport::End::Written && cancel.stop_requested()) {
        result.end = PeriodExport::End::Cancelled;
    }
    return result;
}

}  // namespace tarnix
