#include "parsing/CommandLine.h"

#include <gtest/gtest.h>

#include "parsing/SplitAt.h"

namespace tarnix {
namespace {

TEST(SplitAt, SplitsAtTheFirstOccurrence) {
    const struct {
        const char* text;
        int position;
        const char* left;
        const char* right;
    } cases[] = {
        {"/I=30", 3, "/I", "30"}, {"I=a=b", 2, "I", "a=b"}, {"=30", 1, "", "30"},
        {"I=", 2, "I", ""},       {"/I", 0, "/I", ""},      {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        std::string left = "stale";
        std::string right = "stale";
        EXPECT_EQ(SplitAt(c.text, '=', left, right), c.position) << c.text;
        EXPECT_EQ(left, c.left) << c.text;
        EXPECT_EQ(right, c.right) << c.text;
    }
}

TEST(SplitAt, MayWriteIntoTheTextItSplits) {
    std::string text = "/I=30";
    std::string right;
    SplitAt(text, '=', text, right);
    EXPECT_EQ(text, "/I");
    EXPECT_EQ(right, "30");
    text = "a=b";
    std::string left;
    SplitAt(text, '=', left, text);
    EXPECT_EQ(left, "a");
    EXPECT_EQ(text, "b");
}

std::string Error(const std::string& value) {
    return "Error: Invalid interval \"" + value + "\" on the command line.";
}

TEST(ReadCommandLine, ChoosesTheIntervalOnlyFromArgumentsNamedI) {
    using Lines = std::vector<std::string>;
    const struct {
        Lines arguments;
        const char* text;
        Lines errors;
    } cases[] = {
        {{}, "10", {}},
        {{"/I=30"}, "30", {}},
        {{"I=30"}, "30", {}},
        {{"/I=0"}, "0", {}},
        {{"/I=-5"}, "-5", {}},
        {{"/I=abc"}, "10", {Error("abc")}},
        {{"/i=30"}, "10", {}},
        {{"-I=30"}, "10", {}},
        {{"//I=30"}, "10", {}},
        {{"/I=30x"}, "10", {Error("30x")}},
        {{"/I= 15 "}, "15", {}},
        {{"/I=\t15\r\n"}, "15", {}},
        {{"/I= abc "}, "10", {Error(" abc ")}},  // the value untrimmed
        {{"I"}, "10", {Error("")}},
        {{"/I"}, "10", {Error("")}},
        {{"/I="}, "10", {Error("")}},
        {{"/I=30", "/I=abc"}, "10", {Error("abc")}},
        {{"/I=abc", "/I=30"}, "30", {Error("abc")}},
        {{"/I=x", "/I=y"}, "10", {Error("x"), Error("y")}},
        {{"/I=20", "other", "/X=5", "I=40"}, "40", {}},
        {{"/I=$1E"}, "$1E", {}},
        {{"/I=0x1E"}, "0x1E", {}},
        {{"/I=-0x1E"}, "10", {Error("-0x1E")}},
        {{"/I=1=2"}, "10", {Error("1=2")}},
        {{"/I=\xA0"
          "5"},
         "10",
         {Error("\xA0"
                "5")}},  // a code-page letter is no blank
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) {
            shown += "[" + a + "]";
        }
        const CommandLineInterval result = ReadCommandLine(c.arguments, "10");
        EXPECT_EQ(result.intervalText, c.text) << shown;
        EXPECT_EQ(result.errors, c.errors) << shown;
    }
}

TEST(ReadCommandLine, LeavesTheBoxAloneWithoutAnIntervalArgument) {
    EXPECT_EQ(ReadCommandLine({"/X=1", "I"}, "25").intervalText, "10");
    EXPECT_EQ(ReadCommandLine({"/X=1"}, "25").intervalText, "25");
}

}  // namespace
}  // namespace tarnix
