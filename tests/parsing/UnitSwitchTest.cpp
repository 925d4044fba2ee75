#include "parsing/UnitSwitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

// C or F in either case; anything else is one line and °F.
TEST(UnitSwitch, TakesCOrFAndRefusesEverythingElseInOneLine) {
    using U = TemperatureUnit;
    const struct {
        std::vector<std::string> arguments;
        U unit;
        const char* error;
    } cases[] = {
        {{"/I=1"}, U::Fahrenheit, nullptr},
        {{"/U=C"}, U::Celsius, nullptr},
        {{"U=c"}, U::Celsius, nullptr},
        {{"/U=f"}, U::Fahrenheit, nullptr},
        {{"/U=C", "/U=F"}, U::Fahrenheit, nullptr},
        {{"/U=K"}, U::Fahrenheit, " \"K\""},
        {{"/U=\xB0"
          "C"},
         U::Fahrenheit,
         " \"\xB0"
         "C\""},
        {{"/U=Celsius"}, U::Fahrenheit, " \"Celsius\""},
        {{"/U= C"}, U::Fahrenheit, " \" C\""},
        {{"/U="}, U::Fahrenheit, " \"\""},
        {{"/U=" + std::string(100, 'C')}, U::Fahrenheit, ""},
    };
    for (const auto& c : cases) {
        const UnitSwitch read = ReadUnitSwitch(c.arguments);
        EXPECT_EQ(read.unit, c.unit) << c.arguments.back();
        if (c.error == nullptr) {
            EXPECT_FALSE(read.error) << c.arguments.back();
        } else {
            EXPECT_EQ(read.error, "Error: Invalid temperature unit" + std::string(c.error) +
                                      " on the command line: give /U=C or /U=F. Temperatures are "
                                      "shown in \xB0"
                                      "F.")
                << c.arguments.back();
        }
    }
}

}  // namespace
}  // namespace tarnix
