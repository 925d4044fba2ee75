#include "common/LocalSeconds.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

TEST(LocalSeconds, CountsFromTheStartOf1970) {
    const struct {
        LocalTime time;
        LocalSeconds seconds;
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},         {{1969, 12, 31, 23, 59, 59}, -1},
        {{2000, 3, 1, 0, 0, 0}, 951868800}, {{2024, 3, 7, 9, 15, 0}, 1709802900},
        {{1, 1, 1, 0, 0, 0}, -62135596800},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToLocalSeconds(c.time), c.seconds) << c.seconds;
        EXPECT_EQ(ToLocalTime(c.seconds), c.time) << c.seconds;
    }
}

TEST(LocalSeconds, TheSecondAfterTheEndOfAMonthOrYearIsTheNextDay) {
    const struct {
        LocalTime last;
        LocalTime next;
    } cases[] = {
        {{2024, 2, 28, 23, 59, 59}, {2024, 2, 29, 0, 0, 0}},  // leap year
        {{2024, 2, 29, 23, 59, 59}, {2024, 3, 1, 0, 0, 0}},
        {{2023, 2, 28, 23, 59, 59}, {2023, 3, 1, 0, 0, 0}},
        {{2000, 2, 28, 23, 59, 59}, {2000, 2, 29, 0, 0, 0}},  // divisible by 400
        {{1900, 2, 28, 23, 59, 59}, {1900, 3, 1, 0, 0, 0}},   // by 100 only
        {{2100, 2, 28, 23, 59, 59}, {2100, 3, 1, 0, 0, 0}},
        {{2024, 4, 30, 23, 59, 59}, {2024, 5, 1, 0, 0, 0}},
        {{2024, 1, 31, 23, 59, 59}, {2024, 2, 1, 0, 0, 0}},
        {{2024, 12, 31, 23, 59, 59}, {2025, 1, 1, 0, 0, 0}},
        {{1999, 12, 31, 23, 59, 59}, {2000, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToLocalSeconds(c.next) - ToLocalSeconds(c.last), 1) << c.next.year;
        EXPECT_EQ(ToLocalTime(ToLocalSeconds(c.last) + 1), c.next) << c.next.year;
        EXPECT_EQ(ToLocalTime(ToLocalSeconds(c.next) - 1), c.last) << c.next.year;
    }
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Every day of three centuries, counted by the calendar's rules one by one.
TEST(LocalSeconds, EveryDayIsOneDayAfterTheOneBefore) {
    LocalSeconds expected = ToLocalSeconds({1899, 12, 31, 0, 0, 0});
    for (int year = 1900; year <= 2200; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                expected += SecondsPerDay;
                const LocalTime morning{year, month, day, 0, 0, 0};
                const LocalTime evening{year, month, day, 23, 59, 59};
                ASSERT_EQ(ToLocalSeconds(morning), expected) << year << "-" << month << "-" << day;
                ASSERT_EQ(ToLocalTime(expected), morning);
                ASSERT_EQ(ToLocalTime(expected + SecondsPerDay - 1), evening);
            }
        }
    }
}

// An hour's first second, on both sides of 1970 (an hour before it is an
// hour like any other).
TEST(LocalSeconds, StartOfHourIsTheHoursFirstSecond) {
    const LocalSeconds nine = ToLocalSeconds({2024, 3, 7, 9, 0, 0});
    const struct {
        LocalSeconds time;
        LocalSeconds start;
    } cases[] = {
        {nine, nine},
        {nine + 1, nine},
        {nine + SecondsPerHour - 1, nine},
        {nine + SecondsPerHour, nine + SecondsPerHour},
        {0, 0},
        {-1, -SecondsPerHour},
        {-SecondsPerHour, -SecondsPerHour},
        {-SecondsPerHour - 1, -2 * SecondsPerHour},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartOfHour(c.time), c.start) << c.time;
    }
}

}  // namespace
}  // namespace tarnix
