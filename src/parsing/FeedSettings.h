// The historian feed's switches on the command line: "/H=address", where every
// poll is written (an HTTP or HTTPS address of a line-protocol write endpoint,
// such as http://historian:8086/write?db=plant), and "/S=name", the station's
// name in the points (the computer's name when not given).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnix {

struct FeedAddress {
    bool secure = false;  // https
    std::string host;     // a name, an IPv4 address or an IPv6 one without brackets
    std::uint16_t port = 0;
    // "/write?db=plant": the path and the query as written.
    std::string pathAndQuery;
    // The address as written, for the window and the log (it holds no secret:
    // an address with a user name or password is refused).
    std::string text;
};

struct FeedSettings {
    // None when the feed is off: no /H, or one that is not a usable address.
    std::optional<FeedAddress> address;
    std::string station;
    // One event-log line per switch that could not be used, in order.
    std::vector<std::string> errors;
};

// Reads the last /H and /S of the arguments (the program's name not among
// them); computerName is the station's name when /S is missing or empty.
FeedSettings ReadFeedSettings(const std::vector<std::string>& arguments,
                              const std::string& computerName);

// Whether an address may carry a secret in its query: a web hook's address is
// itself the secret and is never written anywhere in full, a historian's is
// shown in the window and the event log.
enum class QuerySecrets { Refused, Allowed };

// The address from its text, or none with why in reason: http:// or https://
// (in any case), a host (a name of letters, digits, "-" and ".", or an IPv6
// address in brackets), an optional port from 1 to 65535, and a path that
// starts with "/" and may carry a query; no user name or password (nor, unless
// allowed, the query parameters p, password or token), no fragment, no blanks
// or control characters.
std::optional<FeedAddress> ParseFeedAddress(const std::string& text, std::string& reason,
                                            QuerySecrets secrets = QuerySecrets::Refused);

}  // namespace tarnix
