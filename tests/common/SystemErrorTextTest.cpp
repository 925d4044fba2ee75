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

}  // namespace
}  // namespace tarnix
