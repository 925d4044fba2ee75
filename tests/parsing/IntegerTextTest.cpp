#include "parsing/IntegerText.h"

#include <gtest/gtest.h>

#include "common/Exception.h"

namespace tarnix {
namespace {

TEST(TextToInteger, ReadsDecimalAndHexadecimal) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"10", 10},
        {"+15", 15},
        {"-5", -5},
        {"-0", 0},
        {" 15", 15},
        {"   -7", -7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"000000000000002147483647", 2147483647},
        {"$1E", 30},
        {"x1E", 30},
        {"X1e", 30},
        {"0x1E", 30},
        {"0X1e", 30},
        {" $1E", 30},
        {"$0", 0},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"0xFFFFFFFE", -2},
        {"$000000001", 1},  // leading zeros are not significant
        {"$00000000FFFFFFFF", -1},
        {"0x0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToInteger(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(TextToInteger, RejectsEverythingElseWithTheExactMessage) {
    const char* const cases[] = {
        "",           " ",   "abc",
        "15 ",  // nothing may follow, not even a blank
        "1 5",
        "\t15",  // only spaces may come first
        "+",          "-",   "+-1", "--1", "2147483648", "-2147483649", "99999999999999999999",
        "-0x1E",  // hexadecimal takes no sign
        "+$1E",       "$",   "x",   "0x",
        "$123456789",  // nine significant digits
        "0x1G",       "$ 1", "1.5", "1e3", "00x1E",      "0x$1",        "$-1",
    };
    for (const char* text : cases) {
        try {
            TextToInteger(text);
            ADD_FAILURE() << '"' << text << "\" was accepted";
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(text) + "' is not a valid integer value");
            EXPECT_EQ(e.ClassName(), "EConvertError");
        }
    }
}

}  // namespace
}  // namespace tarnix
