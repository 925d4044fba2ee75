#include "history/PackedColumn.h"

#include <gtest/gtest.h>

#include <deque>

namespace tarnix {
namespace {

constexpr std::size_t Block = PackedColumn::BlockReadings;

// The column against a deque of the same readings, read back whole and through
// ForEach.
void ExpectSame(const PackedColumn& column, const std::deque<MilliDegrees>& expected) {
    ASSERT_EQ(column.Size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(column.At(i), expected[i]) << "at " << i;
    }
    std::deque<MilliDegrees> visited;
    column.ForEach(0, column.Size(), [&](MilliDegrees reading) { visited.push_back(reading); });
    EXPECT_EQ(visited, expected);
}

TEST(PackedColumn, KeepsReadingsInOrderAcrossBlockEdges) {
    PackedColumn column;
    std::deque<MilliDegrees> expected;
    // A whole block and more, with the edges of the 24-bit range and no reading.
    for (std::size_t i = 0; i < 2 * Block + 5; ++i) {
        const MilliDegrees reading = i % 7 == 0   ? NoMilliDegrees
                                     : i % 7 == 1 ? MaxStoredMilliDegrees
                                     : i % 7 == 2 ? -MaxStoredMilliDegrees
                                                  : static_cast<MilliDegrees>(i) * 1009 - 450'000;
        column.PushBack(reading);
        expected.push_back(reading);
    }
    ExpectSame(column, expected);

    // Dropped from the front past a block edge, and from the back past one.
    for (std::size_t i = 0; i < Block + 3; ++i) {
        column.PopFront();
        expected.pop_front();
    }
    for (std::size_t i = 0; i < 10; ++i) {
        column.PopBack();
        expected.pop_back();
    }
    ExpectSame(column, expected);

    // Inserted at the front, in the middle, just before the end and at the end.
    for (const std::size_t at :
         {std::size_t{0}, expected.size() / 2, expected.size() - 1, expected.size() + 3}) {
        column.Insert(at, 123'456);
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), 123'456);
    }
    ExpectSame(column, expected);

    // Emptied, from either end, and used again.
    while (expected.size() > 1) {
        column.PopFront();
        expected.pop_front();
    }
    column.PopBack();
    expected.pop_back();
    ExpectSame(column, expected);
    EXPECT_LT(column.MemoryBytes(), 3 * Block);  // no block kept
    column.PushBack(-1);
    expected.push_back(-1);
    ExpectSame(column, expected);
}

TEST(PackedColumn, KeepsWhatCannotBeStoredAsNoReading) {
    PackedColumn column;
    column.PushBack(MaxStoredMilliDegrees + 1);
    column.PushBack(-MaxStoredMilliDegrees - 1);
    EXPECT_EQ(column.At(0), NoMilliDegrees);
    EXPECT_EQ(column.At(1), NoMilliDegrees);
}

TEST(PackedColumn, TakesThreeBytesAReadingAndAFewBlocksMore) {
    PackedColumn column;
    for (std::size_t i = 0; i < 100 * Block; ++i) {
        column.PushBack(static_cast<MilliDegrees>(i));
    }
    for (std::size_t i = 0; i < 50 * Block + 17; ++i) {
        column.PopFront();  // as the oldest polls are dropped
        column.PushBack(1);
    }
    EXPECT_GE(column.MemoryBytes(), 3 * column.Size());
    EXPECT_LE(column.MemoryBytes(), 3 * column.Size() + 2 * 3 * Block + 1024);
}

}  // namespace
}  // namespace tarnix
