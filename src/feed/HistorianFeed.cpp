#include "feed/HistorianFeed.h"

#include <windows.h>

#include <optional>

#include "common/Exception.h"
#include "common/SystemNames.h"
#include "common/WideText.h"
#include "feed/FeedAuthorization.h"
#include "feed/LineProtocol.h"
#include "parsing/FeedSettings.h"

namespace tarnix {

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
                                               EnvironmentValue(FeedTokenVariable).value_or(""));
        reporter.Report("Polls go to the historian at " + CodePageText(settings.address->text) +
                        " as station \"" + CodePageText(settings.station) + "\".");
        return feed;
    } catch (const Exception& e) {
        reporter.Report(e.Message());
        return nullptr;
    }
}

}  // namespace tarnix
