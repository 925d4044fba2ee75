#include "measurement/Thermocouple.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "measurement/TypeK.h"

namespace tarnix {
namespace {

using Type = ThermocoupleType;

// NIST's published table values (mV, reference junction at 0 °C, to the
// microvolt), ends of each type's ranges among them.
TEST(Thermocouple, TheReferenceFunctionsGiveNistsTableValues) {
    const struct {
        Type type;
        double celsius;
        double millivolts;
    } cases[] = {
        {Type::J, -200, -7.890}, {Type::J, -100, -4.633}, {Type::J, 100, 5.269},
        {Type::J, 500, 27.393},  {Type::J, 760, 42.919},  {Type::J, 1000, 57.953},
        {Type::J, 1200, 69.553}, {Type::K, -200, -5.891}, {Type::K, 100, 4.096},
        {Type::K, 500, 20.644},  {Type::K, 1000, 41.276}, {Type::K, 1372, 54.886},
        {Type::T, -200, -5.603}, {Type::T, -100, -3.379}, {Type::T, 100, 4.279},
        {Type::T, 200, 9.288},   {Type::T, 400, 20.872},  {Type::E, -200, -8.825},
        {Type::E, -100, -5.237}, {Type::E, 100, 6.319},   {Type::E, 500, 37.005},
        {Type::E, 1000, 76.373}, {Type::N, -200, -3.990}, {Type::N, -100, -2.407},
        {Type::N, 100, 2.774},   {Type::N, 600, 20.613},  {Type::N, 1000, 36.256},
        {Type::N, 1300, 47.513}, {Type::R, -50, -0.226},  {Type::R, 100, 0.647},
        {Type::R, 250, 1.923},   {Type::R, 1000, 10.506}, {Type::R, 1768.1, 21.103},
        {Type::S, -50, -0.236},  {Type::S, 100, 0.646},   {Type::S, 250, 1.874},
        {Type::S, 1000, 9.587},  {Type::S, 1500, 15.582}, {Type::B, 250, 0.291},
        {Type::B, 700, 2.431},   {Type::B, 1000, 4.834},  {Type::B, 1820, 13.820},
    };
    for (const auto& c : cases) {
        const std::optional<double> emf = ReferenceMillivolts(c.type, c.celsius);
        ASSERT_TRUE(emf) << ThermocoupleLetter(c.type) << " " << c.celsius;
        // The table rounds to the microvolt.
        EXPECT_NEAR(*emf, c.millivolts, 0.0005) << ThermocoupleLetter(c.type) << " " << c.celsius;
    }
}

// Temperature to EMF and back through NIST's inverse, every half degree of
// the inverse's range: within the error band NIST gives for it.
TEST(Thermocouple, TheInversesGiveTheTemperatureBackWithinNistsErrorBands) {
    const struct {
        Type type;
        double band;  // the widest of the type's pieces, °C
    } cases[] = {{Type::J, 0.05}, {Type::K, 0.06}, {Type::T, 0.04}, {Type::E, 0.03},
                 {Type::N, 0.04}, {Type::R, 0.02}, {Type::S, 0.02}, {Type::B, 0.03}};
    for (const auto& c : cases) {
        const CelsiusRange range = InverseRange(c.type);
        double worst = 0;
        for (double t = range.lowest + 0.25; t < range.highest; t += 0.5) {
            const std::optional<double> emf = ReferenceMillivolts(c.type, t);
            ASSERT_TRUE(emf) << ThermocoupleLetter(c.type) << " " << t;
            const std::optional<double> back = InverseCelsius(c.type, *emf);
            ASSERT_TRUE(back) << ThermocoupleLetter(c.type) << " " << t << " °C, " << *emf << " mV";
            worst = std::max(worst, std::fabs(*back - t));
        }
        EXPECT_LE(worst, c.band + 1e-6) << ThermocoupleLetter(c.type);
    }
}

// Outside a function's published range there is no value: no EMF below
// type S's -50 °C, no temperature for an EMF past a type's inverse, and none
// for type B below 250 °C, where one EMF has two temperatures.
TEST(Thermocouple, OutsideThePublishedRangesThereIsNoValue) {
    EXPECT_FALSE(ReferenceMillivolts(Type::S, -51));
    EXPECT_FALSE(ReferenceMillivolts(Type::T, 401));
    EXPECT_FALSE(ReferenceMillivolts(Type::B, -1));
    EXPECT_FALSE(InverseCelsius(Type::J, 69.6));
    EXPECT_FALSE(InverseCelsius(Type::J, -8.2));
    EXPECT_FALSE(InverseCelsius(Type::B, 0.2));
    EXPECT_FALSE(InverseCelsius(Type::B, 0.0));
    EXPECT_FALSE(InverseCelsius(Type::T, 21.0));
    EXPECT_FALSE(InverseCelsius(Type::S, std::nan("")));
    EXPECT_TRUE(InverseCelsius(Type::B, 0.291));
}

// The program's type K table is its own and stays so, that readings go on
// unchanged: it lies within 13 µV (about 0.6 °F) of NIST's ITS-90 reference
// function at each of its 10 °F steps.
TEST(Thermocouple, TheProgramsTypeKTableLiesCloseToNists) {
    double widest = 0;
    for (int i = TypeKTableFirst; i <= TypeKTableLast; ++i) {
        const double fahrenheit = 10.0 * i;
        const std::optional<double> emf = ReferenceMillivolts(Type::K, (fahrenheit - 32.0) / 1.8);
        ASSERT_TRUE(emf) << fahrenheit;
        widest = std::max(widest, std::fabs(TypeKEntry(i) - *emf));
    }
    EXPECT_LT(widest, 0.013);
}

// A thermocouple at a known temperature, its cold junction at several room
// temperatures: the terminals see the EMF of the hot end less that of the
// cold one, and the conversion gives the hot end back within NIST's band
// (0.06 °C, 0.108 °F). Type K, through the program's table, within half a
// degree.
TEST(Thermocouple, TheColdJunctionIsCompensatedInTheChannelsOwnType) {
    const struct {
        Type type;
        double celsius;
    } cases[] = {{Type::J, 400},  {Type::J, 1100}, {Type::T, -150}, {Type::T, 350},
                 {Type::E, 650},  {Type::N, 1250}, {Type::R, 1400}, {Type::S, 1000},
                 {Type::S, 1700}, {Type::B, 1500}, {Type::B, 300},  {Type::K, 800}};
    for (const auto& c : cases) {
        for (const double roomF : {50.0, 72.0, 95.0, 120.0}) {
            const double roomC = (roomF - 32.0) / 1.8;
            const double measured =
                *ReferenceMillivolts(c.type, c.celsius) - *ReferenceMillivolts(c.type, roomC);
            const std::optional<double> fahrenheit =
                ThermocoupleFahrenheit(c.type, measured, roomF);
            ASSERT_TRUE(fahrenheit) << ThermocoupleLetter(c.type) << " " << c.celsius;
            EXPECT_NEAR(*fahrenheit, c.celsius * 1.8 + 32.0, c.type == Type::K ? 0.5 : 0.108)
                << ThermocoupleLetter(c.type) << " " << c.celsius << " °C, room " << roomF;
        }
    }
    // A J thermocouple read as K is some 200 °F wrong: the type matters.
    const double jAt500 = *ReferenceMillivolts(Type::J, 500) - *ReferenceMillivolts(Type::J, 22);
    EXPECT_GT(*ThermocoupleFahrenheit(Type::K, jAt500, 71.6) -
                  *ThermocoupleFahrenheit(Type::J, jAt500, 71.6),
              150.0);
    // Past a type's range, and type B's cold end, there is no reading.
    EXPECT_FALSE(ThermocoupleFahrenheit(Type::T, 25.0, 72.0));
    EXPECT_FALSE(ThermocoupleFahrenheit(Type::B, 0.1, 72.0));
    // The type K path is the program's, to the last digit.
    EXPECT_EQ(*ThermocoupleFahrenheit(Type::K, 12.345, 77.0),
              MillivoltsToFahrenheit(12.345 + FahrenheitToMillivolts(77.0)));
}

TEST(Thermocouple, ATypeIsOneLetterInEitherCase) {
    for (const Type type : AllThermocoupleTypes) {
        const char upper[] = {ThermocoupleLetter(type), '\0'};
        const char lower[] = {static_cast<char>(ThermocoupleLetter(type) + 32), '\0'};
        EXPECT_EQ(ThermocoupleTypeOf(upper), type);
        EXPECT_EQ(ThermocoupleTypeOf(lower), type);
    }
    for (const char* text : {"", " J", "JJ", "X", "k ", "1", "\xC3\x9F"}) {
        EXPECT_FALSE(ThermocoupleTypeOf(text)) << text;
    }
}

}  // namespace
}  // namespace tarnix
