/*
 * Turns a notification into one JSON object, and any text into a JSON string that stays valid
 * whatever bytes it holds. NotificationJson walks the fields in the order NotificationFields gives
 * them and sends names and text values through JsonString. JsonString escapes or copies ASCII
 * itself and asks SequenceLength about every byte from 0x80 up, so that only whole sequences are
 * copied.
 */
#include "notify/NotificationJson.h"

#include <cstdint>
#include <cstdio>

namespace tarnix {

namespace {

// The length of the UTF-8 sequence at text[at], or 0 where none starts (a
// stray trail byte, an overlong form, a surrogate, beyond U+10FFFF, cut).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // These bound the second byte only; later ones may be anything from 0x80 to 0xBF. ED A0 80
    // would be the surrogate U+D800: after 0xED high is 0x9F, so 0xA0 is refused.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is compared first, so that a sequence cut off at the end is refused before its
    // missing bytes are read.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
    std::string json = "\"";
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        if (c < 0x80) {
            switch (c) {
                case '"':
                    json += "\\\"";
                    break;
                case '\\':
                    json += "\\\\";
                    break;
                case '\n':
                    json += "\\n";
                    break;
                case '\r':
                    json += "\\r";
                    break;
                case '\t':
                    json += "\\t";
                    break;
                default:
                    if (c < 0x20 || c == 0x7F) {
                        char escaped[8];
                        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                        json += escaped;
                    } else {
                        json += static_cast<char>(c);
                    }
            }
            ++at;
            continue;
        }
        const std::size_t length = SequenceLength(utf8, at);
        // Only one byte is passed over, so that good text right after a bad byte is kept: E2 82 41
        // gives two U+FFFD and then "A".
        if (length == 0) {
            json += "\\ufffd";
            ++at;
        } else if (length == 3 && c == 0xE2 && static_cast<unsigned char>(utf8[at + 1]) == 0x80 &&
                   (static_cast<unsigned char>(utf8[at + 2]) == 0xA8 ||
                    static_cast<unsigned char>(utf8[at + 2]) == 0xA9)) {
            // E2 80 A8 is U+2028 and E2 80 A9 is U+2029.
            json += static_cast<unsigned char>(utf8[at + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            at += length;
        } else {
            json.append(utf8.substr(at, length));
            at += length;
        }
    }
    json += '"';
    return json;
}

std::string NotificationJson(const Notification& notification) {
    std::string json = "{";
    for (const NotificationField& field : NotificationFields(notification)) {
        // More than the opening brace means that a field stands before this one.
        if (json.size() > 1) {
            json += ',';
        }
        json += JsonString(field.name);
        json += ':';
        // A number goes in bare, so its value must already be written as JSON writes numbers.
        json += field.number ? field.value : JsonString(field.value);
    }
    json += '}';
    return json;
}

}  // namespace tarnix
