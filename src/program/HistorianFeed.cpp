#include "program/HistorianFeed.h"

#include <windows.h>

#include <optional>

#include "common/Exception.h"
#include "common/WideText.h"
#include "feed/FeedAuthorization.h"
#include "parsing/FeedSettings.h"

namespace tarnix {

namespace {

std::string ComputerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = sizeof name;
    return GetComputerNameA(name, &length) != FALSE ? std::string(name, length) : "Tarnix";
}

std::string EnvironmentText(const char* name) {
    const DWORD length = GetEnvironmentVariableA(name, nullptr, 0);
    if (length == 0) {
        return "";
    }
    std::string text(length, '\0');
    text.resize(GetEnvironmentVariableA(name, text.data(), length));
    return text;
}

// Seconds since 1970 UTC of the local time, or none when the system cannot
// say.
std::optional<std::int64_t> UtcSecondsOf(LocalSeconds local) {
    const LocalTime t = ToLocalTime(local);
    SYSTEMTIME localTime{};
    localTime.wYear = static_cast<WORD>(t.year);
    localTime.wMonth = static_cast<WORD>(t.month);
    localTime.wDay = static_cast<WORD>(t.day);
    localTime.wHour = static_cast<WORD>(t.hour);
    localTime.wMinute = static_cast<WORD>(t.minute);
    localTime.wSecond = static_cast<WORD>(t.second);
    SYSTEMTIME utc{};
    if (TzSpecificLocalTimeToSystemTime(nullptr, &localTime, &utc) == FALSE) {
        return std::nullopt;
    }
    return ToLocalSeconds(
        LocalTime{utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond});
}

}  // namespace

std::unique_ptr<HttpFeed> StartHistorianFeed(const std::vector<std::string>& arguments,
                                             Reporter& reporter) {
    const FeedSettings settings = ReadFeedSettings(arguments, ComputerName());
    for (const std::string& error : settings.errors) {
        reporter.Report(error);
    }
    if (!settings.address) {
        return nullptr;
    }
    try {
        auto feed = std::make_unique<HttpFeed>(*settings.address,
                                               Narrowed(Widened(settings.station, CP_ACP), CP_UTF8),
                                               EnvironmentText(FeedTokenVariable));
        reporter.Report("Polls go to the historian at " + settings.address->text +
                        " as station \"" + settings.station + "\".");
        return feed;
    } catch (const Exception& e) {
        reporter.Report(e.Message());
        return nullptr;
    }
}

std::vector<FeedPoint> FeedPointsOf(const History& history) {
    std::vector<FeedPoint> points(history.Size());
    // Summer time starts and ends on whole hours: one offset per hour (the
    // one before, should the system not know an hour's).
    LocalSeconds hour = -1;
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < history.Size(); ++k) {
        const LocalSeconds local = history.TimeAt(k);
        if (local - local % SecondsPerHour != hour) {
            hour = local - local % SecondsPerHour;
            if (const std::optional<std::int64_t> utc = UtcSecondsOf(hour)) {
                offset = *utc - hour;
            }
        }
        points[k].utcSeconds = local + offset;
    }
    for (int channel = 0; channel < ChannelCount; ++channel) {
        std::size_t index = 0;
        history.ForEach(channel, 0, history.Size(), [&](LocalSeconds, MilliDegrees reading) {
            points[index++].thousandths[static_cast<std::size_t>(channel)] = reading;
        });
    }
    return points;
}

}  // namespace tarnix
