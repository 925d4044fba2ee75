/*
 * Builds the credentials header line for a request: a colon in the token selects Basic with the
 * token encoded by Base64, none selects Token with it sent as it stands.
 */
#include "feed/FeedAuthorization.h"

#include <cstdint>

namespace tarnix {

std::string AuthorizationHeader(const std::string& token) {
    if (token.empty()) {
        return "";
    }
    if (token.find(':') != std::string::npos) {
        return "Authorization: Basic " + Base64(token) + "\r\n";
    }
    return "Authorization: Token " + token + "\r\n";
}

std::string Base64(const std::string& bytes) {
    static constexpr char Digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    std::size_t k = 0;
    for (; k + 3 <= bytes.size(); k += 3) {
        // Through uint8_t, since a negative char would spread its sign bits over the group's other
        // bytes.
        const std::uint32_t group = static_cast<std::uint8_t>(bytes[k]) << 16 |
                                    static_cast<std::uint8_t>(bytes[k + 1]) << 8 |
                                    static_cast<std::uint8_t>(bytes[k + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) {
            text += Digits[group >> shift & 0x3F];
        }
    }
    // One or two bytes remain, padded with = to four characters: "M" (0x4D) gives the digits 19
    // and 16, so "TQ==".
    const std::size_t left = bytes.size() - k;
    if (left > 0) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[k]) << 16;
        if (left == 2) {
            group |= static_cast<std::uint8_t>(bytes[k + 1]) << 8;
        }
        text += Digits[group >> 18 & 0x3F];
        text += Digits[group >> 12 & 0x3F];
        text += left == 2 ? Digits[group >> 6 & 0x3F] : '=';
        text += '=';
    }
    return text;
}

}  // namespace tarnix
