#include "publish/DdeTextBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnix {
namespace {

using namespace std::string_literals;

TEST(DdeTextBytes, PlainTextGainsANulAndUnicodeTextIsWidened) {
    const struct {
        const char* what;
        std::string text;
        UINT format;
        std::string bytes;
    } cases[] = {
        {"plain", "71.327", CF_TEXT, "71.327\0"s},
        {"plain, empty", "", CF_TEXT, "\0"s},
        {"plain, degree sign",
         "\xB0"
         "F",
         CF_TEXT,
         "\xB0"
         "F\0"s},
        {"unicode", "-1.5", CF_UNICODETEXT,
         "-\0"
         "1\0"
         ".\0"
         "5\0"
         "\0\0"s},
        {"unicode, empty", "", CF_UNICODETEXT, "\0\0"s},
        // The system's code page here is Windows-1252 (or Latin-1): 0xB0 is U+00B0.
        {"unicode, degree sign",
         "\xB0"
         "F",
         CF_UNICODETEXT,
         "\xB0\0"
         "F\0"
         "\0\0"s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DdeTextBytes(c.text, c.format), c.bytes) << c.what;
    }
}

}  // namespace
}  // namespace tarnix
