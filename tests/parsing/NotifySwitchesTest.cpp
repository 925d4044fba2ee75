#include "parsing/NotifySwitches.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnix {
namespace {

// A hook from the environment or the command line, its secret kept out of
// every line; a program's path; the test switch. A way that cannot be used is
// one line, and the others still work.
TEST(NotifySwitches, TakesEachWayOutAndSaysOnceWhyOneCannotBeUsed) {
    const std::string secret = "https://hooks.example.com/services/T0/B1/XyZsecret?token=abc";
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> environment;
        const char* host;  // of the hook, or nullptr for none
        std::vector<std::string> errors;
    } cases[] = {
        {{"/I=1"}, secret, nullptr, {}},
        {{"/N"}, secret, "hooks.example.com", {}},
        {{"/N="}, secret, "hooks.example.com", {}},
        {{"/N=http://127.0.0.1:8080/hook"}, std::nullopt, "127.0.0.1", {}},
        {{"/N"},
         std::nullopt,
         nullptr,
         {"Error: /N takes the web hook's address from TARNIX_NOTIFY_URL, which is not set. "
          "Notifications are not posted."}},
        {{"/N"},
         "https://hooks.example.com/a\nb",
         nullptr,
         {"Error: Invalid web hook address in TARNIX_NOTIFY_URL: it holds a blank or a control "
          "character. Notifications are not posted."}},
        {{"/N"},
         "hooks.example.com/XyZsecret",
         nullptr,
         {"Error: Invalid web hook address in TARNIX_NOTIFY_URL: it does not start with http:// "
          "or https://. Notifications are not posted."}},
        {{"/N=ftp://host/XyZsecret"},
         std::nullopt,
         nullptr,
         {"Error: Invalid web hook address on the command line: it does not start with http:// "
          "or https://. Notifications are not posted."}},
        {{"/N=https://user:XyZsecret@host/hook"},
         std::nullopt,
         nullptr,
         {"Error: Invalid web hook address on the command line: it holds a user name or "
          "password. Notifications are not posted."}},
    };
    for (const auto& c : cases) {
        const NotifySwitches read = ReadNotifySwitches(c.arguments, c.environment);
        EXPECT_EQ(read.hook.has_value(), c.host != nullptr) << c.arguments[0];
        if (read.hook && c.host != nullptr) {
            EXPECT_EQ(read.hook->host, c.host);
        }
        EXPECT_EQ(read.errors, c.errors) << c.arguments[0];
        for (const std::string& line : read.errors) {
            EXPECT_EQ(line.find("XyZsecret"), std::string::npos) << line;
        }
    }
}

TEST(NotifySwitches, TheProgramAndTheTest) {
    const NotifySwitches read =
        ReadNotifySwitches({"/R=C:\\Plant & co\\tell.cmd", "/T"}, std::nullopt);
    EXPECT_EQ(read.program, "C:\\Plant & co\\tell.cmd");
    EXPECT_TRUE(read.test);
    EXPECT_TRUE(read.errors.empty());
    EXPECT_FALSE(ReadNotifySwitches({"/I=1"}, std::nullopt).test);
    for (const std::string& bad : {std::string("/R="), std::string("/R=C:\\a\nb.exe")}) {
        const NotifySwitches refused = ReadNotifySwitches({bad}, std::nullopt);
        EXPECT_FALSE(refused.program);
        ASSERT_EQ(refused.errors.size(), 1u);
        EXPECT_EQ(refused.errors[0].rfind("Error: /R names no program", 0), 0u);
    }
}

}  // namespace
}  // namespace tarnix
