#include "publish/DdeItemValue.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

using Lines = std::vector<std::string>;

TEST(DdeItemValue, HoldsNothingAtFirst) {
    const DdeItemValue item;
    EXPECT_TRUE(item.Lines().empty());
    EXPECT_EQ(item.Text(), "");
    EXPECT_EQ(item.Data(), "");
}

TEST(DdeItemValue, AWholeTextIsOneLineAndGainsALineEnd) {
    DdeItemValue item;
    item.SetText(
        "Ch\t\xB0"
        "F\r\n0\t1.000\r\n");
    EXPECT_EQ(item.Lines(), Lines{"Ch\t\xB0"
                                  "F\r\n0\t1.000\r\n"});
    EXPECT_EQ(item.Data(),
              "Ch\t\xB0"
              "F\r\n0\t1.000\r\n\r\n");
    // The single-text value is the one line, line breaks and all.
    EXPECT_EQ(item.Text(),
              "Ch\t\xB0"
              "F\r\n0\t1.000\r\n");
}

TEST(DdeItemValue, LinesFromATextEndingInALineEndGiveItBackExactly) {
    DdeItemValue item;
    item.SetText("old");
    item.SetLinesFromText(
        "Ch\t\xB0"
        "F\r\n0\t1.000\r\n1\t\r\n");
    EXPECT_EQ(item.Lines(), (Lines{"Ch\t\xB0"
                                   "F",
                                   "0\t1.000", "1\t"}));
    EXPECT_EQ(item.Data(),
              "Ch\t\xB0"
              "F\r\n0\t1.000\r\n1\t\r\n");
    EXPECT_EQ(item.Text(),
              "Ch\t\xB0"
              "F");
}

TEST(DdeItemValue, SplitsAtCrLfOnly) {
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\nb\rc\r\n", {"a\nb\rc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitDdeLines(c.text), c.lines) << c.text;
    }
}

}  // namespace
}  // namespace tarnix
