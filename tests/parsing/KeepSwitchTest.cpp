#include "parsing/KeepSwitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

// Whole days from 1 to a hundred years; anything else is one line and nothing
// is removed; without the switch nothing is removed and nothing said.
TEST(KeepSwitch, TakesWholeDaysAndRefusesEverythingElseInOneLine) {
    const struct {
        std::vector<std::string> arguments;
        std::optional<int> days;
        const char* error;
    } cases[] = {
        {{"/I=1"}, std::nullopt, nullptr},
        {{"/K=2"}, 2, nullptr},
        {{"K=36500"}, 36500, nullptr},
        {{"/K=x", "/K=90"}, 90, nullptr},
        {{"/K=0"}, std::nullopt, " \"0\""},
        {{"/K=36501"}, std::nullopt, " \"36501\""},
        {{"/K=-3"}, std::nullopt, " \"-3\""},
        {{"/K= 7"}, std::nullopt, " \" 7\""},
        {{"/K=7d"}, std::nullopt, " \"7d\""},
        {{"/K=1.5"}, std::nullopt, " \"1.5\""},
        {{"/K=99999999999999999999"}, std::nullopt, " \"99999999999999999999\""},
        {{"/K="}, std::nullopt, " \"\""},
        {{"/K=\x01\x02"}, std::nullopt, ""},
        {{"/K=" + std::string(100, '9')}, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const KeepSwitch read = ReadKeepSwitch(c.arguments);
        EXPECT_EQ(read.days, c.days) << c.arguments.back();
        if (c.error == nullptr) {
            EXPECT_FALSE(read.error) << c.arguments.back();
        } else {
            EXPECT_EQ(read.error, "Error: Invalid number of days to keep" + std::string(c.error) +
                                      " on the command line: give whole days from 1 to 36500 "
                                      "(/K=90). No file is removed.")
                << c.arguments.back();
        }
    }
}

}  // namespace
}  // namespace tarnix
