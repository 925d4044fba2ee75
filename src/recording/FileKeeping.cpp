/*
 * Decides from names alone which files are past keeping, and removes them through a function the
 * caller passes in. EndOfOwnFile turns a name into the moment its period ends, PastKeeping
 * compares that moment with the start of the oldest day kept, and Sweep removes the files chosen
 * and words the result. heldSaid_ carries over from one sweep to the next, so calls to Sweep on
 * one object must not overlap.
 */
#include "recording/FileKeeping.h"

#include <cstdio>
#include <utility>

#include "recording/CsvText.h"

namespace tarnix {

namespace {

// The number of digits at text's start (count of them exactly), or none.
std::optional<int> Digits(std::string_view text, std::size_t count) {
    // A text that is too short gives none rather than a smaller number; digits after the first
    // count are left for the caller to judge.
    if (text.size() < count) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[k] - '0');
    }
    return value;
}

// A real date and hour: the local seconds give it back as it is.
bool IsReal(const LocalTime& time) {
    // Month and hour are checked before the conversion. The last day of the month has no fixed
    // limit here, since it varies; the round trip through seconds settles it.
    return time.month >= 1 && time.month <= 12 && time.day >= 1 && time.hour >= 0 &&
           time.hour <= 23 && ToLocalTime(ToLocalSeconds(time)) == time;
}

LocalSeconds StartOfNextMonth(LocalTime time) {
    time.day = 1;
    time.hour = 0;
    // December rolls over: 2024.12 gives 1 January 2025. Minute and second are passed on
    // unchanged, so the caller must give them as zero.
    if (++time.month > 12) {
        time.month = 1;
        ++time.year;
    }
    return ToLocalSeconds(time);
}

constexpr std::string_view HourlyPrefix = "Tarnix TC ";

}  // namespace

std::optional<LocalSeconds> EndOfOwnFile(std::string_view name,
                                         const std::vector<MonthlyRecordKind>& records) {
    // The numbers are read where the program writes them, and the name is
    // then written again from them: only the very name it gives passes.
    if (name.substr(0, HourlyPrefix.size()) == HourlyPrefix) {
        const std::string_view date = name.substr(HourlyPrefix.size());
        const auto year = Digits(date, 4);
        // In "2024.03.07 09.csv" the month starts at 5, the day at 8 and the hour at 11. The min
        // keeps substr from throwing on a shorter name; the empty view it then gives has no
        // digits, and the name is refused.
        const auto month = Digits(date.substr(std::min<std::size_t>(5, date.size())), 2);
        const auto day = Digits(date.substr(std::min<std::size_t>(8, date.size())), 2);
        const auto hour = Digits(date.substr(std::min<std::size_t>(11, date.size())), 2);
        if (!year || !month || !day || !hour) {
            return std::nullopt;
        }
        const LocalTime time{*year, *month, *day, *hour, 0, 0};
        // Digits skips over the separators and the ending, so this comparison is what checks them:
        // "Tarnix TC 2024-03-07 09.csv" yields the same numbers but is written again with dots,
        // and does not match.
        if (!IsReal(time) || LogFileName(time) != name) {
            return std::nullopt;
        }
        // One hour after the start: the 09 file ends at 10:00:00, the first second that is no
        // longer its own.
        return ToLocalSeconds(time) + 3600;
    }
    for (const MonthlyRecordKind& record : records) {
        const std::string_view title = record.title;
        // The length test comes first, so that the character after the title exists when it is
        // read and something follows it.
        if (name.size() <= title.size() + 1 || name.substr(0, title.size()) != title ||
            name[title.size()] != ' ') {
            continue;
        }
        const std::string_view date = name.substr(title.size() + 1);
        const auto year = Digits(date, 4);
        const auto month = Digits(date.substr(std::min<std::size_t>(5, date.size())), 2);
        if (!year || !month) {
            // Once a title and its space match, a bad date ends the search; later kinds are not
            // tried.
            return std::nullopt;
        }
        const LocalTime time{*year, *month, 1, 0, 0, 0};
        if (!IsReal(time) || MonthlyRecordFileName(record, time) != name) {
            return std::nullopt;
        }
        return StartOfNextMonth(time);
    }
    return std::nullopt;
}

FileKeeping::FileKeeping(int days, std::vector<MonthlyRecordKind> records)
    : days_(days), records_(std::move(records)) {}

std::string FileKeeping::KeepingLine() const {
    return "The hourly files and records are kept " + std::to_string(days_) +
           (days_ == 1 ? " whole day" : " whole days") +
           " before today; older ones are removed from the data folder now and once a day.";
}

std::vector<FolderEntry> FileKeeping::PastKeeping(const std::vector<FolderEntry>& entries,
                                                  const LocalTime& now) const {
    const LocalTime today{now.year, now.month, now.day, 0, 0, 0};
    // Counted from today's midnight, not from now, so the time of day does not matter. With 2 days
    // kept and now at 15:00 on 7 March, the limit is 5 March 00:00.
    const LocalSeconds keptFrom = ToLocalSeconds(today) - std::int64_t{days_} * 86400;
    const LocalSeconds nowSeconds = ToLocalSeconds(now);
    std::vector<FolderEntry> past;
    for (const FolderEntry& entry : entries) {
        // Skipped before its name is looked at, so a folder named like an hourly file stays.
        if (entry.folder) {
            continue;
        }
        const std::optional<LocalSeconds> end = EndOfOwnFile(entry.name, records_);
        // A file still getting rows (the clock set back past it, say) stays.
        if (end && *end <= keptFrom && *end <= nowSeconds) {
            past.push_back(entry);
        }
    }
    return past;
}

std::vector<std::string> FileKeeping::Sweep(const std::vector<FolderEntry>& entries,
                                            const LocalTime& now, const Remove& remove,
                                            const std::function<bool()>& stopping) {
    std::vector<std::string> lines;
    std::size_t removed = 0;
    std::uint64_t bytes = 0;
    std::set<std::string> held;
    bool stopped = false;
    for (const FolderEntry& entry : PastKeeping(entries, now)) {
        if (stopping()) {
            stopped = true;
            break;
        }
        if (const std::optional<std::string> why = remove(entry.name)) {
            // Noted whether or not a line is said, so the next sweep knows that this file was
            // already held.
            held.insert(entry.name);
            if (heldSaid_.count(entry.name) == 0) {
                std::string because = *why;
                // The system's text may end in a full stop, and the sentence adds its own; without
                // this the line would show two.
                while (!because.empty() && (because.back() == '.' || because.back() == ' ')) {
                    because.pop_back();
                }
                lines.push_back("Cannot remove \"" + entry.name + "\", older than " +
                                std::to_string(days_) + (days_ == 1 ? " day" : " days") + ": " +
                                because + ". It is tried again tomorrow.");
            }
            continue;
        }
        ++removed;
        bytes += entry.bytes;
    }
    // A sweep broken off has not tried every file said before.
    if (stopped) {
        // Files not reached this time keep their mark. If A and B were held before and the sweep
        // stops after A, B is still remembered and is not announced again as new.
        heldSaid_.merge(held);
    } else {
        // A complete sweep replaces the set, so a file that is gone is forgotten, and one that is
        // no longer held would be said again if it were held later.
        heldSaid_ = std::move(held);
    }
    if (removed > 0) {
        // Put in front, so the summary comes before the lines about files that could not be
        // removed. The size is the sum of those in the listing.
        lines.insert(lines.begin(), "Removed " + FileCount(removed) + " older than " +
                                        std::to_string(days_) + (days_ == 1 ? " day" : " days") +
                                        " from the data folder (" + SizeText(bytes) + ").");
    }
    return lines;
}

std::string FileCount(std::size_t files) {
    return std::to_string(files) + (files == 1 ? " file" : " files");
}

std::string SizeText(std::uint64_t bytes) {
    if (bytes < 1024 * 1024) {
        // Rounded up, so a file of 1 byte shows as "1 KB" and one of 1025 bytes as "2 KB"; only
        // zero gives "0 KB".
        return std::to_string((bytes + 1023) / 1024) + " KB";
    }
    const double megabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
    char text[32];
    // Switches at 1024 MB, so 1536 MB reads "1.5 GB".
    if (megabytes >= 1024.0) {
        std::snprintf(text, sizeof text, "%.1f GB", megabytes / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", megabytes);
    }
    return text;
}

}  // namespace tarnix
