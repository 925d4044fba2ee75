#include "common/SystemErrorText.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

TEST(SystemErrorText, GivesTheSystemsMessageOrNothing) {
    // Code 32 is the sharing violation a log file held open elsewhere gives.
    const std::string text = SystemErrorText(32);
    // Its wording differs between Windows and Wine; both end in a line break.
    ASSERT_GT(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << text;
    EXPECT_EQ(SystemErrorText(0xDEADBEEF), "");
}

TEST(SystemErrorText, NeverShowsAnInsert) {
    // Code 193 (a library for another processor) names the file in an insert,
    // in Windows' wording as in Wine's.
    const std::string filled = SystemErrorText(193, {"Zelkor.dll"});
    EXPECT_NE(filled.find("Zelkor.dll"), std::string::npos) << filled;
    EXPECT_EQ(filled.find('%'), std::string::npos) << filled;
    const std::string cut = SystemErrorText(193);
    EXPECT_EQ(cut.find('%'), std::string::npos) << cut;
}

TEST(ErrorCodeText, PutsTheNumberAndTheMessageOnOneLine) {
    const std::string text = ErrorCodeText(32);
    EXPECT_EQ(text.substr(0, 10), "error 32: ") << text;
    EXPECT_GT(text.size(), 10u);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), ' ');
    EXPECT_EQ(ErrorCodeText(0xDEADBEEF), "error 3735928559");
}

}  // namespace
}  // namespace tarnix
