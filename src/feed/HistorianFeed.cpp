#include "feed/HistorianFeed.h"

#include <windows.h>

#include <optional>

#include "common/Exception.h"
#include "common/WideText.h"
#include "feed/FeedAuthorization.h"
#include "feed/LineProtocol.h"
#include "parsing/FeedSettings.h"

namespace tarnix {

namespace {

// The computer's name in UTF-8.
std::string ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &length) != FALSE
               ? Narrowed(std::wstring_view(name, length), CP_UTF8)
               : "Tarnix";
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

}  // namespace

std::unique_ptr<HttpFeed> StartHistorianFeed(const std::vector<std::string>& arguments,
                                             Reporter& reporter) {
    const std::string computer = ComputerName();
    FeedSettings settings = ReadFeedSettings(arguments, computer);
    for (const std::string& error : settings.errors) {
        reporter.Report(CodePageText(error));
    }
    if (!settings.address) {
        return nullptr;
    }
    if (!TagValueArrivesExactly(settings.station)) {
        reporter.Report(
            "Error: Invalid station name \"" + CodePageText(settings.station) +
            "\" on the command line: a backslash before a blank, comma or equals sign, or at its "
            "end, cannot be sent as written; the computer's name is used.");
        settings.station = computer;
    }
    try {
        auto feed = std::make_unique<HttpFeed>(*settings.address, settings.station,
                                               EnvironmentText(FeedTokenVariable));
        reporter.Report("Polls go to the historian at " + CodePageText(settings.address->text) +
                        " as station \"" + CodePageText(settings.station) + "\".");
        return feed;
    } catch (const Exception& e) {
        reporter.Report(e.Message());
        return nullptr;
    }
}

}  // namespace tarnix
