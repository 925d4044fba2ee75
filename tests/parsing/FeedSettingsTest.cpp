#include "parsing/FeedSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

TEST(FeedAddress, AcceptsWriteAddressesOfTheCommonEngines) {
    const struct {
        const char* text;
        bool secure;
        const char* host;
        int port;
        const char* pathAndQuery;
    } cases[] = {
        {"http://historian:8086/write?db=plant", false, "historian", 8086, "/write?db=plant"},
        {"HTTPS://influx.plant.example/api/v2/write?org=a&bucket=b", true, "influx.plant.example",
         443, "/api/v2/write?org=a&bucket=b"},
        {"http://127.0.0.1/write", false, "127.0.0.1", 80, "/write"},
        {"http://[::1]:8428/influx/write", false, "::1", 8428, "/influx/write"},
        {"https://10.0.0.5:65535/", true, "10.0.0.5", 65535, "/"},
    };
    for (const auto& c : cases) {
        std::string reason;
        const std::optional<FeedAddress> address = ParseFeedAddress(c.text, reason);
        ASSERT_TRUE(address) << c.text << ": " << reason;
        EXPECT_EQ(address->secure, c.secure) << c.text;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(address->pathAndQuery, c.pathAndQuery) << c.text;
        EXPECT_EQ(address->text, c.text);
    }
}

TEST(FeedAddress, RefusesWhatIsNoUsableAddressAndSaysWhy) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"historian:8086/write", "it does not start with http:// or https://"},
        {"ftp://historian/write", "it does not start with http:// or https://"},
        {"http://historian:8086", "it names no path (such as /write?db=plant)"},
        {"http://:8086/write", "it names no host"},
        {"http://hist_orian/write", "it names no host"},
        {"http://historian:0/write", "its port is not a number from 1 to 65535"},
        {"http://historian:65536/write", "its port is not a number from 1 to 65535"},
        {"http://historian:80a/write", "its port is not a number from 1 to 65535"},
        {"http://[::1/write", "its host is no IPv6 address in brackets"},
        {"http://[::1]x/write", "its host is no IPv6 address in brackets"},
        {"http://historian/write?db=plant x", "it holds a blank or a control character"},
        {"http://historian/write#top", "it holds a fragment (#)"},
        {"http://admin:secret@historian/write",
         "it holds a user name or password; give them in TARNIX_FEED_TOKEN"},
        {"http://historian/write?db=plant&u=admin&P=secret",
         "it holds a password; give it in TARNIX_FEED_TOKEN"},
        {"http://historian/api/v2/write?bucket=b&token=secret",
         "it holds a password; give it in TARNIX_FEED_TOKEN"},
        // As the engine reads the names: percent-decoded, ";" between them.
        {"http://historian/write?db=plant&%70=secret",
         "it holds a password; give it in TARNIX_FEED_TOKEN"},
        {"http://historian/write?db=plant;p=secret",
         "it holds a password; give it in TARNIX_FEED_TOKEN"},
        {"http://historian/write?db=plant&Pass%77ORD=secret",
         "it holds a password; give it in TARNIX_FEED_TOKEN"},
        {"http://historian/write?to%6b%65n=secret&db=plant",
         "it holds a password; give it in TARNIX_FEED_TOKEN"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(ParseFeedAddress(c.text, reason)) << c.text;
        EXPECT_EQ(reason, c.reason) << c.text;
    }
}

TEST(FeedSettings, TheLastSwitchesCountAndABadOneIsOneLine) {
    FeedSettings off = ReadFeedSettings({"/I=5"}, "PLANT-PC7");
    EXPECT_FALSE(off.address);
    EXPECT_EQ(off.station, "PLANT-PC7");
    EXPECT_TRUE(off.errors.empty());

    FeedSettings on = ReadFeedSettings(
        {"/H=http://a/write", "H=http://historian:8086/write?db=plant", "/S=Kiln 3, east=1"},
        "PLANT-PC7");
    ASSERT_TRUE(on.address);
    EXPECT_EQ(on.address->host, "historian");
    EXPECT_EQ(on.station, "Kiln 3, east=1");
    EXPECT_TRUE(on.errors.empty());

    FeedSettings bad = ReadFeedSettings({"/H=historian:8086", "/S="}, "PLANT-PC7");
    EXPECT_FALSE(bad.address);
    EXPECT_EQ(bad.station, "PLANT-PC7");
    EXPECT_EQ(bad.errors,
              (std::vector<std::string>{
                  "Error: Invalid historian address \"historian:8086\" on the command line: it "
                  "does not start with http:// or https://. Polls are not fed to a historian."}));

    // A password given in the address is not written to the log.
    FeedSettings secret =
        ReadFeedSettings({"/H=http://admin:secret@historian/write", "/S=a\tb"}, "PC");
    EXPECT_FALSE(secret.address);
    EXPECT_EQ(secret.station, "PC");
    ASSERT_EQ(secret.errors.size(), 2u);
    EXPECT_EQ(secret.errors[1].find("secret"), std::string::npos) << secret.errors[1];
}

}  // namespace
}  // namespace tarnix
