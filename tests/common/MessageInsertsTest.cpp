#include "common/MessageInserts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

TEST(FillMessageInserts, FillsWhatItHasAndCutsBeforeWhatItLacks) {
    const std::vector<std::string> zelkor = {"Zelkor.dll"};
    const struct {
        const char* text;
        std::vector<std::string> values;
        const char* filled;
    } cases[] = {
        {"Access denied.\r\n", {}, "Access denied.\r\n"},
        {"Bad EXE format for %1.\r\n", zelkor, "Bad EXE format for Zelkor.dll.\r\n"},
        {"%1 is not a valid Win32 application.\r\n", zelkor,
         "Zelkor.dll is not a valid Win32 application.\r\n"},
        {"Bad EXE format for %1.\r\n", {}, "Bad EXE format for"},
        {"%1 is not a valid Win32 application.\r\n", {}, ""},
        {"Copy %1 to %2 failed.", zelkor, "Copy Zelkor.dll to"},
        {"From %2 and %1.", {"a", "b"}, "From b and a."},
        {"Insert %1!s! and %12!lu! here",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"},
         "Insert a and l here"},
        {"Two digits: %10 is not %1 and 0", {"a"}, "Two digits:"},
        {"100%% sure, %0 and % alone %", {}, "100%% sure, %0 and % alone %"},
        {"%%1 is not an insert", {}, "%%1 is not an insert"},
        {"An open format %1!s", {"x"}, "An open format x!s"},
        {"", zelkor, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FillMessageInserts(c.text, c.values), c.filled) << c.text;
    }
}

}  // namespace
}  // namespace tarnix
