#include "feed/LineProtocol.h"

#include <gtest/gtest.h>

#include <string>

#include "feed/FeedAuthorization.h"
#include "support/PollRecords.h"

namespace tarnix {
namespace {

// Escaped as the engine unescapes it: a backslash stays as it is, and a name
// whose backslashes would escape what follows them cannot arrive as given.
TEST(LineProtocol, EscapesTheStationAsATagValue) {
    const struct {
        const char* station;
        const char* escaped;
        bool exact;
    } cases[] = {
        {"PLANT-PC7", "PLANT-PC7", true},     {"Kiln 3, east=1", "Kiln\\ 3\\,\\ east\\=1", true},
        {"Kiln \"3\"", "Kiln\\ \"3\"", true}, {"a\\b", "a\\b", true},
        {"a\\\\ b", "a\\\\\\ b", true},       {"a\\ b", "a\\\\ b", false},
        {"x\\,y", "x\\\\,y", false},          {"ends\\", "ends\\", false},
        {"ends\\\\", "ends\\\\", false},      {"Öfen", "Öfen", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeTagValue(c.station), c.escaped) << c.station;
        EXPECT_EQ(TagValueArrivesExactly(c.station), c.exact) << c.station;
    }
}

// The fields carry exactly the CSV row's readings, with a point, and only
// the channels that have one; the time is the poll's UTC second in ns.
TEST(LineProtocol, APointHoldsTheRowsReadingsAtItsUtcTime) {
    Readings readings = NoReadings();
    readings[0] = 71.327;
    readings[17] = 1296.7306;
    readings[119] = -12.5;
    const PollRecord poll = MakePollRecord({2024, 3, 7, 10, 0, 0}, readings, ',');
    std::string body;
    AppendPointLine(body, "Kiln\\ 3", FeedPoint{1709805600, poll.thousandths});
    EXPECT_EQ(body,
              "tarnix,station=Kiln\\ 3 T0=71.327,T17=1296.731,T119=-12.500 1709805600000000000\n");
    EXPECT_EQ(poll.values[17], "1296,731");
    EXPECT_EQ(poll.values[119], "-12,500");

    // A poll without a reading has no line.
    AppendPointLine(body, "x", FeedPoint{1709805601, MilliReadingsOf(NoReadings())});
    EXPECT_EQ(body.find("1709805601"), std::string::npos);
}

TEST(FeedAuthorization, ATokenOrAUserAndPasswordAsTheEnginesExpect) {
    EXPECT_EQ(AuthorizationHeader(""), "");
    EXPECT_EQ(AuthorizationHeader("abc-DEF_123=="), "Authorization: Token abc-DEF_123==\r\n");
    EXPECT_EQ(AuthorizationHeader("admin:s3cret"), "Authorization: Basic YWRtaW46czNjcmV0\r\n");
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64(c.bytes), c.text) << c.bytes;
    }
}

}  // namespace
}  // namespace tarnix
