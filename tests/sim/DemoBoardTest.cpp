#include "DemoBoard.h"

#include <gtest/gtest.h>

#include <cmath>

#include "measurement/Readings.h"

namespace tarnix::sim {
namespace {

ScanWords DemoScan(double seconds) {
    ScanWords words;
    for (int ch = 0; ch < ScanWordCount; ++ch) {
        words[ch] = DemoWord(ch, seconds);
    }
    return words;
}

// The demo must look like a plant through the program's own conversion: a
// cold junction near 72 °F, a few open thermocouples, some hot channels and
// some near ambient, all moving slowly.
TEST(DemoBoard, ReadsLikeAPlantThroughTheProgramsConversion) {
    for (double t : {0.0, 123.4, 3600.0, 86400.0 * 30}) {
        SCOPED_TRACE(t);
        const ScanWords words = DemoScan(t);
        EXPECT_NEAR(DemoColdJunctionF(t), 72.0, 0.5);
        const Readings now = ConvertScan(words);
        const Readings soon = ConvertScan(DemoScan(t + 5.0));
        int open = 0;
        int hot = 0;
        int ambient = 0;
        for (int c = 0; c < ChannelCount; ++c) {
            if (IsNoReading(now[c])) {
                ++open;
                EXPECT_EQ(words[ScanWordOfChannel(c)], OpenChannelWord) << "channel " << c;
                continue;
            }
            hot += now[c] > 500.0;
            ambient += now[c] > 60.0 && now[c] < 90.0;
            EXPECT_GT(now[c], 60.0) << "channel " << c;
            EXPECT_LT(now[c], 1600.0) << "channel " << c;
            EXPECT_LT(std::fabs(soon[c] - now[c]), 3.0) << "channel " << c;
            // The converter's own resolution is about 1.4 °F at the hot end.
            const std::optional<double> truth = DemoThermocoupleF(ScanWordOfChannel(c), t);
            ASSERT_TRUE(truth.has_value());
            EXPECT_NEAR(now[c], *truth, 1.5) << "channel " << c;
        }
        EXPECT_EQ(open, 3);
        EXPECT_GE(hot, 20);
        EXPECT_GE(ambient, 20);
        for (int w = 9; w <= 15; ++w) {
            EXPECT_GT(words[w], 0) << "word " << w;
        }
    }
}

}  // namespace
}  // namespace tarnix::sim
