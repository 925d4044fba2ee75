/*
 * Holds the stored thousandths of a degree to the text shown for the same reading. Conversion,
 * formatting and parsing are run against one another, so a change to the rounding in one shows as
 * a disagreement with the rest. A reading too large to store becomes the same marker as no reading
 * at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "measurement/FormatReading.h"
#include "measurement/MilliDegrees.h"
#include "support/PollRecords.h"

namespace tarnix {
namespace {

TEST(MilliDegrees, AreTheThousandthsTheReadingIsShownWith) {
    const struct {
        double reading;
        MilliDegrees milli;
    } cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {71.327, 71327},
        {1296.731, 1296731},
        {1.0005, 1001},  // just below 1.0005 in binary, shown as 1.001
        {-1.0005, -1001},
        {-0.0004, 0},
        {-0.0006, -1},
        {0.0005, 1},
        {-12.5, -12500},
        {2499.9995, 2500000},
        {2499.9994, 2499999},
        {-449.9995, -450000},
        {-449.9994, -449999},
        {8388.607, 8388607},
        {8388.6074, 8388607},
        {-8388.607, -8388607},
        {8388.6075, NoMilliDegrees},  // beyond what 3 bytes hold
        {-8388.608, NoMilliDegrees},
        {1e300, NoMilliDegrees},
        {NoReading, NoMilliDegrees},
        {std::numeric_limits<double>::quiet_NaN(), NoMilliDegrees},
        {std::numeric_limits<double>::infinity(), NoMilliDegrees},
        {-std::numeric_limits<double>::infinity(), NoMilliDegrees},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToMilliDegrees(c.reading), c.milli) << c.reading;
        // A reading beyond the range becomes the marker, whose text is empty, so the two texts are
        // compared only for values that can be stored.
        if (c.milli != NoMilliDegrees) {
            EXPECT_EQ(FormatMilliDegrees(c.milli, ','), FormatReading(c.reading, ',')) << c.reading;
        }
    }
}

TEST(MilliDegrees, NoMilliDegreesIsShownAsNoReading) {
    EXPECT_EQ(FormatMilliDegrees(NoMilliDegrees, '.'), FormatReading(NoReading, '.'));
    EXPECT_EQ(FormatMilliDegrees(NoMilliDegrees, '.'), "");
}

// Every stored value shows as its own digits, as the reading it stands for
// does, and reads back as itself with either decimal symbol.
TEST(MilliDegrees, GiveBackTheTextTheyCameFrom) {
    // The step of 37 shares no factor with 1000, so the samples go through every ending from .000
    // to .999 without visiting all 16.8 million values.
    for (MilliDegrees milli = -MaxStoredMilliDegrees; milli <= MaxStoredMilliDegrees; milli += 37) {
        // The sign is written apart because the whole part of -5 is 0, which would lose it: -5 has
        // to show as -0.005.
        const MilliDegrees magnitude = milli < 0 ? -milli : milli;
        char text[32];
        std::snprintf(text, sizeof text, "%s%d.%03d", milli < 0 ? "-" : "", magnitude / 1000,
                      magnitude % 1000);
        const double reading = FromMilliDegrees(milli);
        ASSERT_EQ(FormatMilliDegrees(milli, '.'), text);
        ASSERT_EQ(FormatReading(reading, '.'), text);
        ASSERT_EQ(ToMilliDegrees(reading), milli);
        for (char separator : {'.', ','}) {
            const std::string written = FormatMilliDegrees(milli, separator);
            MilliDegrees read = 0;
            const char* end = written.data() + written.size();
            // The parser returns where it stopped, which must be the end of the text, with no
            // digit left over.
            ASSERT_EQ(ReadMilliDegrees(written.data(), end, separator == ',', read), end);
            ASSERT_EQ(read, milli) << written;
        }
    }
}

}  // namespace
}  // namespace tarnix
