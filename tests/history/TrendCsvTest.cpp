/*
 * Compares the whole CSV text made from a small poll history, line ends included, so that a change
 * in the span's bounds, the column order or the number format shows.
 */
#include "history/TrendCsv.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

History ThreeDays() {
    History history;
    const struct {
        LocalTime time;
        MilliDegrees t3;
        MilliDegrees t17;
    } polls[] = {
        {{2024, 2, 29, 23, 59, 58}, 1, 2},  // before the span
        {{2024, 2, 29, 23, 59, 59}, 1296731, -63},
        {{2024, 3, 1, 0, 0, 0}, NoMilliDegrees, 0},
        {{2024, 3, 1, 0, 0, 10}, -450000, 71327},  // the span's end is in it
        {{2024, 3, 1, 0, 0, 11}, 3, 4},            // after it
    };
    for (const auto& poll : polls) {
        MilliReadings readings;
        // The other channels hold 5, which would be written as 0.005, so a column taken from the
        // wrong channel gives itself away.
        readings.fill(5);
        readings[3] = poll.t3;
        readings[17] = poll.t17;
        history.Add(ToLocalSeconds(poll.time), readings);
    }
    return history;
}

TEST(TrendCsv, WritesTheSpanAndChannelsAsTheHourlyFilesShowThem) {
    const History history = ThreeDays();
    const LocalSeconds from = ToLocalSeconds({2024, 2, 29, 23, 59, 59});
    const LocalSeconds to = ToLocalSeconds({2024, 3, 1, 0, 0, 10});
    // Both bounds are inclusive, the columns come in the order asked for rather than by channel
    // number, and a missing value leaves its field empty.
    EXPECT_EQ(TrendCsv(history, {17, 3}, from, to, '.'),
              "\"Time\",\"T17\",\"T3\"\r\n"
              "2024-02-29 23:59:59,-0.063,1296.731\r\n"
              "2024-03-01 00:00:00,0.000,\r\n"
              "2024-03-01 00:00:10,71.327,-450.000\r\n");
    // With a comma as the decimal symbol a value has to be quoted, or it would split into two
    // fields; the empty field stays unquoted.
    EXPECT_EQ(TrendCsv(history, {17, 3}, from, to, ','),
              "\"Time\",\"T17\",\"T3\"\r\n"
              "2024-02-29 23:59:59,\"-0,063\",\"1296,731\"\r\n"
              "2024-03-01 00:00:00,\"0,000\",\r\n"
              "2024-03-01 00:00:10,\"71,327\",\"-450,000\"\r\n");
}

TEST(TrendCsv, HasTheHeaderAloneWhenTheSpanHoldsNoPoll) {
    const History history = ThreeDays();
    const LocalSeconds later = ToLocalSeconds({2024, 3, 2});
    EXPECT_EQ(TrendCsv(history, {0}, later, later + 600, '.'), "\"Time\",\"T0\"\r\n");
    EXPECT_EQ(TrendCsv(History(), {119}, 0, later, '.'), "\"Time\",\"T119\"\r\n");
}

}  // namespace
}  // namespace tarnix
