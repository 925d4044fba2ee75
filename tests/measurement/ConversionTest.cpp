/*
 * Pins the scaling of raw board words to millivolts and to the cold junction's temperature.
 */
#include <gtest/gtest.h>

#include "measurement/LM335.h"
#include "measurement/Temperature.h"
#include "measurement/TypeK.h"

namespace tarnix {
namespace {

TEST(Conversions, CountsToMillivolts) {
    EXPECT_EQ(CountsToMillivolts(32768), 0.0);
    EXPECT_EQ(CountsToMillivolts(0), -1000.0);
    EXPECT_NEAR(CountsToMillivolts(65535), 999.969, 0.001);
    // One count is 1000/32768 mV, which binary holds exactly, so equality can be asked for here.
    EXPECT_EQ(CountsToMillivolts(32769), 0.030517578125);
}

TEST(Conversions, ColdJunctionSensorToFahrenheit) {
    EXPECT_EQ(CountsToKelvin(16384), 125.0);
    EXPECT_NEAR(KelvinToFahrenheit(CountsToKelvin(38666)), 71.327, 0.001);
    EXPECT_NEAR(KelvinToFahrenheit(273.15), 32.0, 1e-12);
}

}  // namespace
}  // namespace tarnix
