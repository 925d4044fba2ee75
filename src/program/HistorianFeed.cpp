#include "program/HistorianFeed.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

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

// The arguments as UTF-8, read from the command line in Unicode: a station's
// name in any script arrives as written, where the code page has no letters
// for it.
std::vector<std::string> Utf8Arguments() {
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int k = 1; k < count; ++k) {
            arguments.push_back(Narrowed(wide[k], CP_UTF8));
        }
        LocalFree(wide);
    }
    return arguments;
}

// A UTF-8 text as the event log shows it, in the code page.
std::string Shown(const std::string& utf8) {
    return Narrowed(Widened(utf8, CP_UTF8), CP_ACP);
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

std::unique_ptr<HttpFeed> StartHistorianFeed(Reporter& reporter) {
    const std::string computer = ComputerName();
    FeedSettings settings = ReadFeedSettings(Utf8Arguments(), computer);
    for (const std::string& error : settings.errors) {
        reporter.Report(Shown(error));
    }
    if (!settings.address) {
        return nullptr;
    }
    if (!TagValueArrivesExactly(settings.station)) {
        reporter.Report(
            "Error: Invalid station name \"" + Shown(settings.station) +
            "\" on the command line: a backslash before a blank, comma or equals sign, or at its "
            "end, cannot be sent as written; the computer's name is used.");
        settings.station = computer;
    }
    try {
        auto feed = std::make_unique<HttpFeed>(*settings.address, settings.station,
                                               EnvironmentText(FeedTokenVariable));
        reporter.Report("Polls go to the historian at " + Shown(settings.address->text) +
                        " as station \"" + Shown(settings.station) + "\".");
        return feed;
    } catch (const Exception& e) {
        reporter.Report(e.Message());
        return nullptr;
    }
}

}  // namespace tarnix
