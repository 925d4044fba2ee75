#include "measurement/TypeK.h"

#include <cmath>

namespace tarnix {

// Ten entries a row, each row starting 100 °F above the one before. The 1630 °F
// and 1770 °F entries continue the table's smooth progression (36.836, 39.922);
// every entry lies within 0.013 mV of the ITS-90 reference function.
const std::array<double, TypeKTableSize> TypeKTable = {
    -6.456, -6.447, -6.431, -6.409, -6.380, -6.344, -6.301, -6.251, -6.195, -6.133,  // -450
    -6.064, -5.989, -5.908, -5.822, -5.730, -5.632, -5.529, -5.421, -5.308, -5.190,  // -350
    -5.067, -4.939, -4.806, -4.669, -4.527, -4.381, -4.230, -4.075, -3.917, -3.754,  // -250
    -3.587, -3.417, -3.242, -3.065, -2.883, -2.699, -2.511, -2.320, -2.126, -1.929,  // -150
    -1.729, -1.527, -1.322, -1.114, -0.904, -0.692, -0.478, -0.262, -0.044, 0.176,   // -50
    0.397,  0.619,  0.843,  1.068,  1.294,  1.520,  1.748,  1.977,  2.206,  2.436,   // 50
    2.666,  2.896,  3.127,  3.358,  3.589,  3.819,  4.049,  4.279,  4.508,  4.737,   // 150
    4.964,  5.192,  5.418,  5.643,  5.868,  6.092,  6.316,  6.539,  6.761,  6.984,   // 250
    7.205,  7.427,  7.649,  7.870,  8.092,  8.314,  8.537,  8.759,  8.983,  9.206,   // 350
    9.430,  9.655,  9.880,  10.106, 10.333, 10.560, 10.787, 11.015, 11.243, 11.472,  // 450
    11.702, 11.931, 12.161, 12.392, 12.623, 12.854, 13.085, 13.317, 13.549, 13.781,  // 550
    14.013, 14.246, 14.479, 14.712, 14.945, 15.178, 15.412, 15.646, 15.880, 16.114,  // 650
    16.349, 16.583, 16.818, 17.053, 17.288, 17.523, 17.759, 17.994, 18.230, 18.466,  // 750
    18.702, 18.938, 19.174, 19.410, 19.646, 19.883, 20.120, 20.356, 20.593, 20.830,  // 850
    21.066, 21.303, 21.540, 21.777, 22.014, 22.251, 22.488, 22.725, 22.961, 23.198,  // 950
    23.435, 23.672, 23.908, 24.145, 24.382, 24.618, 24.854, 25.091, 25.327, 25.563,  // 1050
    25.799, 26.034, 26.270, 26.505, 26.740, 26.975, 27.210, 27.445, 27.679, 27.914,  // 1150
    28.148, 28.382, 28.615, 28.849, 29.082, 29.315, 29.547, 29.780, 30.012, 30.244,  // 1250
    30.475, 30.706, 30.937, 31.168, 31.399, 31.629, 31.859, 32.088, 32.317, 32.546,  // 1350
    32.775, 33.003, 33.231, 33.459, 33.686, 33.913, 34.140, 34.366, 34.593, 34.818,  // 1450
    35.044, 35.269, 35.494, 35.718, 35.942, 36.166, 36.390, 36.613, 36.836, 37.058,  // 1550
    37.280, 37.502, 37.724, 37.945, 38.166, 38.387, 38.607, 38.827, 39.046, 39.266,  // 1650
    39.485, 39.703, 39.922, 40.140, 40.358, 40.575, 40.792, 41.009, 41.225, 41.442,  // 1750
    41.657, 41.873, 42.088, 42.303, 42.518, 42.732, 42.946, 43.159, 43.373, 43.585,  // 1850
    43.798, 44.010, 44.222, 44.434, 44.645, 44.856, 45.066, 45.276, 45.486, 45.695,  // 1950
    45.904, 46.113, 46.321, 46.529, 46.737, 46.944, 47.150, 47.356, 47.562, 47.767,  // 2050
    47.972, 48.177, 48.381, 48.584, 48.787, 48.990, 49.192, 49.394, 49.595, 49.796,  // 2150
    49.996, 50.196, 50.395, 50.594, 50.792, 50.990, 51.187, 51.384, 51.580, 51.776,  // 2250
    51.971, 52.165, 52.360, 52.553, 52.747, 52.939, 53.132, 53.324, 53.515, 53.706,  // 2350
    53.897, 54.087, 54.277, 54.466, 54.656, 54.845,                                  // 2450
};

double CountsToMillivolts(double counts) {
    return counts * 0.030517578125 - 1000.0;
}

double FahrenheitToMillivolts(double fahrenheit) {
    const double x = fahrenheit / 10.0;
    const double i = std::floor(x);
    if (!(i >= TypeKTableFirst)) {
        return TypeKEntry(TypeKTableFirst);
    }
    if (i >= TypeKTableLast) {
        return TypeKEntry(TypeKTableLast);
    }
    const int k = static_cast<int>(i);
    return TypeKEntry(k) + (x - i) * (TypeKEntry(k + 1) - TypeKEntry(k));
}

double MillivoltsToFahrenheit(double millivolts) {
    const double m = millivolts;
    if (std::isnan(m)) {
        return m;
    }
    if (m < TypeKEntry(TypeKTableFirst)) {
        return 10.0 * TypeKTableFirst;
    }
    if (m > TypeKEntry(TypeKTableLast)) {
        return 10.0 * TypeKTableLast;
    }
    // The first guess only shortens the walk below: segments are about 0.2 mV
    // wide, so a linear guess over the whole table lands within a few entries.
    constexpr long double SegmentsPerMillivolt = 10500.0L / 2189.0L;
    const long guess = std::lrint((static_cast<long double>(m) - TypeKEntry(TypeKTableFirst)) *
                                  SegmentsPerMillivolt);
    int g = static_cast<int>(guess) + TypeKTableFirst;
    if (g < TypeKTableFirst) {
        g = TypeKTableFirst;
    }
    if (g > TypeKTableLast) {
        g = TypeKTableLast;
    }
    while (g > TypeKTableFirst && m < TypeKEntry(g)) {
        --g;
    }
    while (g < TypeKTableLast && m >= TypeKEntry(g + 1)) {
        ++g;
    }
    if (m == TypeKEntry(g) || g == TypeKTableLast) {
        return 10.0 * g;
    }
    const double fraction = (m - TypeKEntry(g)) / (TypeKEntry(g + 1) - TypeKEntry(g));
    const double u = g + fraction;
    return 10.0 * u;
}

}  // namespace tarnix
