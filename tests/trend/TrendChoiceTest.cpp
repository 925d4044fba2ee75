/*
 * Checks the small functions behind choosing channels for the trend: replacing the choice,
 * toggling one channel, suggesting a file name, and turning typed text into a channel list and
 * back. The list is a plain vector that the functions change in place, so the steps within a test
 * build on one another.
 */
#include "trend/TrendChoice.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

TEST(TrendChoice, AClickShowsOneChannelAndACtrlClickAddsOrRemovesOne) {
    std::vector<int> channels{3, 4};
    ChooseOnly(channels, 17);
    EXPECT_EQ(channels, (std::vector<int>{17}));

    EXPECT_TRUE(ToggleChoice(channels, 18));
    EXPECT_TRUE(ToggleChoice(channels, 0));
    EXPECT_EQ(channels, (std::vector<int>{17, 18, 0}));  // in the order chosen
    // Removing a channel from the front closes the gap and keeps the others in the order they were
    // chosen.
    EXPECT_TRUE(ToggleChoice(channels, 17));
    EXPECT_EQ(channels, (std::vector<int>{18, 0}));
    EXPECT_TRUE(ToggleChoice(channels, 18));
    EXPECT_TRUE(ToggleChoice(channels, 0));
    EXPECT_TRUE(channels.empty());
}

TEST(TrendChoice, RefusesANinthChannelButStillRemovesOne) {
    std::vector<int> channels;
    for (int channel = 100; channel < 108; ++channel) {
        ASSERT_TRUE(ToggleChoice(channels, channel));
    }
    // A copy from before the refused call, to show that a refusal leaves the list as it was,
    // contents and order.
    const std::vector<int> eight = channels;
    EXPECT_FALSE(ToggleChoice(channels, 119));
    EXPECT_EQ(channels, eight);
    EXPECT_TRUE(ToggleChoice(channels, 104));
    EXPECT_EQ(channels.size(), 7u);
    EXPECT_TRUE(ToggleChoice(channels, 119));
    EXPECT_EQ(channels.back(), 119);
}

TEST(TrendChoice, OffersAFileNamedForTheEndOfTheSpan) {
    // The seconds are dropped and the time is written with a dot, since a colon is not allowed in
    // a Windows file name.
    EXPECT_EQ(TrendFileName(LocalTime{2024, 3, 7, 9, 5, 59}), "Tarnix trend 2024.03.07 09.05.csv");
    EXPECT_EQ(TrendFileName(LocalTime{2025, 12, 31, 23, 59, 0}),
              "Tarnix trend 2025.12.31 23.59.csv");
}

TEST(ReadChannelList, TakesUpToEightDistinctChannelsAndNothingElse) {
    const struct {
        const char* text;
        // An empty optional means the text was refused, which differs from an empty list: the
        // empty text is accepted and names no channels. Commas, blanks, tabs and # may separate
        // numbers, but # alone is refused, and so is 00017 although 17 is a channel.
        std::optional<std::vector<int>> channels;
    } cases[] = {
        {"17", std::vector<int>{17}},
        {"17, 40 #41", std::vector<int>{17, 40, 41}},
        {" #0,,119\t", std::vector<int>{0, 119}},
        {"", std::vector<int>{}},
        {"1 2 3 4 5 6 7 8", std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}},
        {"1 2 3 4 5 6 7 8 9", std::nullopt},
        {"120", std::nullopt},
        {"17, 17", std::nullopt},
        {"-1", std::nullopt},
        {"17a", std::nullopt},
        {"#", std::nullopt},
        {"00017", std::nullopt},
        {"=SUM(A1)", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadChannelList(c.text), c.channels) << c.text;
    }
    // The text is in a form ReadChannelList takes, so a list written this way can be read back.
    EXPECT_EQ(ChannelListText({17, 40, 41}), "17, 40, 41");
}

}  // namespace
}  // namespace tarnix
