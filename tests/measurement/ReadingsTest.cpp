/*
 * Follows a scan of raw board words through to readings in Fahrenheit. The tests fill the scan
 * with one value, set the cold-junction word apart, and look at which channels come out as
 * readings. A word whose compensated voltage falls outside the thermocouple table must give the
 * marker for no reading.
 */
#include "measurement/Readings.h"
#include "measurement/Sensors.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace tarnix {
namespace {

// Word 8 reading this is a cold junction of 71.327 °F (about 295 K).
constexpr std::uint16_t Cj71 = 38666;
// A thermocouple word of 0 mV measures the cold-junction temperature itself.
constexpr std::uint16_t ZeroMillivolts = 32768;

ScanWords Filled(std::uint16_t w, std::uint16_t cj) {
    ScanWords words;
    words.fill(w);
    words[CjcChannel] = cj;
    return words;
}

TEST(NoReading, IsTheMarkerBitPatternOnly) {
    // A NaN is unequal even to itself, so the marker has to be known by its bits; a NaN with other
    // bits is not taken for it.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(NoReading), 0xFFF8000000000000ULL);
    EXPECT_TRUE(IsNoReading(NoReading));
    EXPECT_FALSE(IsNoReading(std::bit_cast<double>(0x7FF8000000000000ULL)));  // another NaN
    EXPECT_FALSE(IsNoReading(std::bit_cast<double>(0xFFF8000000000001ULL)));
    EXPECT_FALSE(IsNoReading(0.0));
    for (double r : NoReadings()) {
        EXPECT_TRUE(IsNoReading(r));
    }
}

TEST(ChannelName, IsTAndTheChannelNumber) {
    EXPECT_EQ(ChannelName(0), "T0");
    EXPECT_EQ(ChannelName(17), "T17");
    EXPECT_EQ(ChannelName(119), "T119");
}

TEST(ConvertScan, ZeroMillivoltsReadsTheColdJunction) {
    const Readings r = ConvertScan(Filled(ZeroMillivolts, Cj71));
    for (int c = 0; c < ChannelCount; ++c) {
        EXPECT_NEAR(r[c], 71.3271, 1e-3) << "channel " << c;
    }
}

TEST(ConvertScan, ColdJunctionRailsFallBackTo72F) {
    for (std::uint16_t cj : {std::uint16_t{0}, std::uint16_t{65535}}) {
        const Readings r = ConvertScan(Filled(ZeroMillivolts, cj));
        // A cold-junction word at either rail gives way to 72 °F, which a channel at 0 mV then
        // shows as its own reading.
        EXPECT_NEAR(r[0], 72.0, 1e-9) << "cold-junction word " << cj;
        EXPECT_NEAR(r[119], 72.0, 1e-9) << "cold-junction word " << cj;
    }
}

TEST(ConvertScan, ChannelToWordMapping) {
    ScanWords words = Filled(0, Cj71);  // every channel open ...
    words[7] = ZeroMillivolts;          // ... but these three
    words[16] = ZeroMillivolts;
    words[127] = ZeroMillivolts;
    for (int w = 9; w <= 15; ++w) {
        words[w] = ZeroMillivolts;  // never read
    }
    const Readings r = ConvertScan(words);
    for (int c = 0; c < ChannelCount; ++c) {
        // Channel 7 is in word 7, but channels 8 and 119 are in words 16 and 127, 8 further on,
        // because words 9 to 15 belong to no channel.
        EXPECT_EQ(!IsNoReading(r[c]), c == 7 || c == 8 || c == 119) << "channel " << c;
    }
    EXPECT_EQ(ScanWordOfChannel(8), 16);
    EXPECT_EQ(ScanWordOfChannel(119), 127);
}

TEST(ConvertScan, ImplausibleWordsGiveNoReading) {
    const struct {
        const char* what;
        std::uint16_t word;
        std::uint16_t cj;
        bool valid;
    } cases[] = {
        {"word 0 (open)", 0, Cj71, false},
        {"word 65535 (open)", 65535, Cj71, false},
        {"-999.97 mV, below the table", 1, Cj71, false},
        {"999.94 mV, above the table", 65534, Cj71, false},
        // With the 0.888 mV cold junction of word 0, the table spans -7.344 …
        // 53.957 mV at the terminals, 1768.07 counts above and 240.6 below 32768.
        {"54.874 mV, just above the table", 32768 + 1769, 0, false},
        {"54.843 mV, just within the table", 32768 + 1768, 0, true},
        {"-6.131 mV, deep cold", 32768 - 230, 0, true},
        {"-6.467 mV, just below the table", 32768 - 241, 0, false},
    };
    // The last four labels have the 0.888 mV already added: 1769 counts are 53.986 mV at the
    // terminals, hence 54.874.
    for (const auto& c : cases) {
        const Readings r = ConvertScan(Filled(c.word, c.cj));
        EXPECT_EQ(!IsNoReading(r[0]), c.valid) << c.what;
        if (c.valid) {
            // The bounds are strict because the table lookup pins to -450 and 2500 past its ends,
            // and a pinned value must not pass for a reading.
            EXPECT_GT(r[0], -450.0) << c.what;
            EXPECT_LT(r[0], 2500.0) << c.what;
        }
    }
}

TEST(ConvertScan, NeverStoresANan) {
    for (int w = 0; w <= 65535; w += 7) {
        const Readings r =
            ConvertScan(Filled(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(w)));
        for (double x : r) {
            // Comparisons with a NaN are false, so a NaN other than the marker fails here too.
            ASSERT_TRUE(IsNoReading(x) || (x > -450.0 && x < 2500.0)) << "word " << w;
        }
    }
}

}  // namespace
}  // namespace tarnix
