// The engine's credentials, from the environment variable TARNIX_FEED_TOKEN
// (never from the command line, which other users can read): a token is sent
// as "Authorization: Token <token>" (InfluxDB 2.x and 3.x, and 1.8 with a
// "user:password" token too), and "user:password" as HTTP basic
// authentication, which InfluxDB 1.x and most listeners take.
#pragma once

#include <string>

namespace tarnix {

constexpr char FeedTokenVariable[] = "TARNIX_FEED_TOKEN";

// The header line, CR LF included; empty for an empty token.
std::string AuthorizationHeader(const std::string& token);

std::string Base64(const std::string& bytes);

}  // namespace tarnix
