#include "parsing/FeedSettings.h"

#include <algorithm>
#include <cctype>

#include "parsing/CommandLine.h"

namespace tarnix {

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool IsControlOrBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
}

bool IsHostNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

bool IsIpv6Character(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
}

// A port of 1 to 65535 from its digits; 0 when it is none.
std::uint16_t PortOf(const std::string& digits) {
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return 0;
    }
    const int port = std::stoi(digits);
    return port >= 1 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

// The value of a hexadecimal digit, or -1.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The names of a query's parameters, percent-decoded ("+" is a blank) and in
// lower case; "&" and ";" both separate parameters.
std::vector<std::string> QueryParameterNames(const std::string& query) {
    std::vector<std::string> names(1);
    bool inName = true;
    for (std::size_t k = 0; k < query.size(); ++k) {
        char c = query[k];
        if (c == '&' || c == ';') {
            names.emplace_back();
            inName = true;
            continue;
        }
        if (c == '=') {
            inName = false;
        }
        if (!inName) {
            continue;
        }
        if (c == '%' && k + 2 < query.size() && HexValue(query[k + 1]) >= 0 &&
            HexValue(query[k + 2]) >= 0) {
            c = static_cast<char>(HexValue(query[k + 1]) * 16 + HexValue(query[k + 2]));
            k += 2;
        } else if (c == '+') {
            c = ' ';
        }
        names.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return names;
}

// The reasons of an address that holds credentials: the address itself is
// then not repeated in the event log, which is a file.
constexpr char UserOrPassword[] =
    "it holds a user name or password; give them in TARNIX_FEED_TOKEN";
constexpr char PasswordParameter[] = "it holds a password; give it in TARNIX_FEED_TOKEN";

// What follows the scheme, with address.secure and the default port set;
// none when text starts with neither http:// nor https://.
std::optional<std::string> AfterScheme(const std::string& text, FeedAddress& address) {
    if (StartsWithNoCase(text, "http://")) {
        address.port = 80;
        return text.substr(7);
    }
    if (StartsWithNoCase(text, "https://")) {
        address.secure = true;
        address.port = 443;
        return text.substr(8);
    }
    return std::nullopt;
}

// Why the path and query cannot be sent as they stand; empty when they can.
std::string PathProblem(const std::string& pathAndQuery, QuerySecrets secrets) {
    if (pathAndQuery.find('#') != std::string::npos) {
        return "it holds a fragment (#)";
    }
    if (const std::string::size_type query = pathAndQuery.find('?');
        query != std::string::npos && secrets == QuerySecrets::Refused) {
        // The password parameters of the engines' write addresses: a password
        // on the command line is shown to every user of the computer, and the
        // address itself goes into the event log. Names are compared as the
        // engine reads them: percent-decoded, with "&" or ";" between them.
        for (const std::string& name : QueryParameterNames(pathAndQuery.substr(query + 1))) {
            if (name == "p" || name == "password" || name == "token") {
                return PasswordParameter;
            }
        }
    }
    return "";
}

// The host and the port of authority ("host:port", "[::1]:8086") into
// address; why not, or empty.
std::string ReadAuthority(const std::string& authority, FeedAddress& address) {
    std::optional<std::string> portText;
    if (!authority.empty() && authority[0] == '[') {
        const std::string::size_type close = authority.find(']');
        if (close == std::string::npos || close == 1 ||
            !std::all_of(authority.begin() + 1, authority.begin() + static_cast<long>(close),
                         IsIpv6Character)) {
            return "its host is no IPv6 address in brackets";
        }
        address.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                return "its host is no IPv6 address in brackets";
            }
            portText = after.substr(1);
        }
    } else {
        const std::string::size_type colon = authority.find(':');
        address.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
        }
        if (address.host.empty() ||
            !std::all_of(address.host.begin(), address.host.end(), IsHostNameCharacter)) {
            return "it names no host";
        }
    }
    if (portText) {
        address.port = PortOf(*portText);
        if (address.port == 0) {
            return "its port is not a number from 1 to 65535";
        }
    }
    return "";
}

}  // namespace

std::optional<FeedAddress> ParseFeedAddress(const std::string& text, std::string& reason,
                                            QuerySecrets secrets) {
    FeedAddress address;
    address.text = text;
    const std::optional<std::string> rest = AfterScheme(text, address);
    if (!rest) {
        reason = "it does not start with http:// or https://";
        return std::nullopt;
    }
    if (std::any_of(text.begin(), text.end(), IsControlOrBlank)) {
        reason = "it holds a blank or a control character";
        return std::nullopt;
    }
    const std::string::size_type pathStart = rest->find('/');
    const std::string authority = rest->substr(0, pathStart);
    if (authority.find('@') != std::string::npos) {
        reason = UserOrPassword;
        return std::nullopt;
    }
    if (pathStart == std::string::npos) {
        reason = "it names no path (such as /write?db=plant)";
        return std::nullopt;
    }
    address.pathAndQuery = rest->substr(pathStart);
    reason = PathProblem(address.pathAndQuery, secrets);
    if (reason.empty()) {
        reason = ReadAuthority(authority, address);
    }
    if (!reason.empty()) {
        return std::nullopt;
    }
    return address;
}

FeedSettings ReadFeedSettings(const std::vector<std::string>& arguments,
                              const std::string& computerName) {
    FeedSettings settings;
    settings.station = computerName;
    if (const std::optional<std::string> station = SwitchValue(arguments, "S")) {
        if (std::any_of(station->begin(), station->end(),
                        [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; })) {
            settings.errors.push_back(
                "Error: Invalid station name on the command line (it holds a control "
                "character); the computer's name is used.");
        } else if (!station->empty()) {
            settings.station = *station;
        }
    }
    if (const std::optional<std::string> text = SwitchValue(arguments, "H")) {
        std::string reason;
        settings.address = ParseFeedAddress(*text, reason);
        if (!settings.address) {
            const bool credentials = reason == UserOrPassword || reason == PasswordParameter;
            const std::string shown = credentials ? "" : " \"" + *text + "\"";
            settings.errors.push_back("Error: Invalid historian address" + shown +
                                      " on the command line: " + reason +
                                      ". Polls are not fed to a historian.");
        }
    }
    return settings;
}

}  // namespace tarnix
