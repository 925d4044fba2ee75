#include "TypeKReference.h"

#include <gtest/gtest.h>

namespace tarnix::sim {
namespace {

// Published type K EMFs, to the 1 µV they are printed with; they cover both
// polynomials, the bump near 127 °C and the ends of the range.
TEST(TypeKReference, MatchesThePublishedEmfs) {
    struct Point {
        double celsius;
        double millivolts;
    };
    const Point points[] = {
        {0.0, 0.000},     {100.0, 4.096},   {500.0, 20.644},  {1000.0, 41.276},
        {1372.0, 54.886}, {-100.0, -3.554}, {-200.0, -5.891},
    };
    for (const Point& p : points) {
        EXPECT_NEAR(TypeKReferenceMillivolts(p.celsius), p.millivolts, 0.001) << p.celsius << " °C";
    }
}

}  // namespace
}  // namespace tarnix::sim
