/*
 * Builds the text of hourly CSV files in memory, parses it and compares the resulting history poll
 * by poll. Line makes a data row, ReadAll parses text as the file of FileHour over that whole
 * hour, and ExpectRows checks the times and every channel. Other tests call ReadHourFile with
 * their own spans and dates, or drive HourFileReader in its order of calls: Feed until the bytes
 * end or NotHourly is true, then Finish, which fills the history and reports what was left out.
 */
#include "history/HourFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "recording/CsvText.h"

namespace tarnix {
namespace {

// Rows hold a time of day and no date, so this value supplies the date and the hour they must
// belong to; 29 February also takes a leap day through the conversion.
const LocalTime FileHour{2024, 2, 29, 9, 0, 0};

LocalSeconds At(int minute, int second) {
    return ToLocalSeconds({2024, 2, 29, 9, minute, second});
}

// A data line with these field texts at these channels, the others empty.
std::string Line(const std::string& time, const std::map<int, std::string>& fields = {},
                 int fieldCount = ChannelCount) {
    // A comma goes before each field, so even an empty row has all its fields. A fieldCount other
    // than ChannelCount makes a row the reader must refuse.
    std::string line = time;
    for (int c = 0; c < fieldCount; ++c) {
        line += ',';
        if (const auto field = fields.find(c); field != fields.end()) {
            line += field->second;
        }
    }
    return line + "\r\n";
}

struct Row {
    LocalSeconds time;
    std::map<int, MilliDegrees> readings;  // the other channels have none
};

History ReadAll(const std::string& bytes) {
    History history;
    ReadHourFile(bytes, FileHour, At(0, 0), At(0, 0) + SecondsPerHour, history);
    return history;
}

void ExpectRows(const History& history, const std::vector<Row>& rows, const char* what) {
    // A failed ASSERT returns from this function, so the loop below never indexes a history of
    // another size.
    ASSERT_EQ(history.Size(), rows.size()) << what;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(history.TimeAt(i), rows[i].time) << what << ", row " << i;
        for (int c = 0; c < ChannelCount; ++c) {
            const auto reading = rows[i].readings.find(c);
            const MilliDegrees expected =
                reading == rows[i].readings.end() ? NoMilliDegrees : reading->second;
            EXPECT_EQ(history.ReadingAt(i, c), expected) << what << ", row " << i << ", T" << c;
        }
    }
}

TEST(ReadHourFile, ReadsWhatTheProgramWrites) {
    const std::string& header = CsvHeader();
    const std::string first = Line("09:00:01", {{0, "71.327"}, {119, "-12.500"}});
    const std::string firstComma = Line("09:00:01", {{0, "\"71,327\""}, {119, "\"-12,500\""}});
    const Row firstRow{At(0, 1), {{0, 71327}, {119, -12500}}};
    const std::string second = Line("09:00:02", {{5, "1296.731"}});
    const Row secondRow{At(0, 2), {{5, 1296731}}};
    std::string secondUncut = second;
    // Takes off the carriage return and line feed and leaves every field whole. The row is still
    // expected to be dropped: without a line end, a last field cut short could not be told from a
    // complete one.
    secondUncut.resize(second.size() - 2);

    // A damaged line costs that line alone, and a damaged field just that field: with the quote
    // left open in T119, T0 keeps 71327. Rows come out sorted by time, and of two rows with the
    // same second the first in the file stays, so 09:30:00 keeps 1000.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<Row> rows;
    } cases[] = {
        {"a decimal point", header + first + second, {firstRow, secondRow}},
        {"a quoted decimal comma", header + firstComma + second, {firstRow, secondRow}},
        {"an empty file", "", {}},
        {"a header only", header, {}},
        {"empty fields", header + Line("09:00:03"), {{At(0, 3), {}}}},
        {"a cut last line", header + first + "09:00:02,71.3", {firstRow}},
        {"a whole row without its line end", header + first + secondUncut, {firstRow}},
        {"a cut line ended before the next run's rows",
         header + first + "09:00:02,71.3,,12\r\n" + second,
         {firstRow, secondRow}},
        {"a line cut in its time", header + "09:0\r\n" + second, {secondRow}},
        {"a quote left open in the last field",
         header + Line("09:00:01", {{0, "71.327"}, {119, "\"-12,5"}}),
         {{At(0, 1), {{0, 71327}}}}},
        {"two runs, a second header line",
         header + firstComma + header + second,
         {firstRow, secondRow}},
        {"rows after a clock set back, sorted, the first of a second repeated",
         header + Line("09:30:00", {{0, "1"}}) + Line("09:10:00", {{0, "2"}}) +
             Line("09:30:00", {{0, "3"}}) + Line("09:20:00", {{0, "4"}}),
         {{At(10, 0), {{0, 2000}}}, {At(20, 0), {{0, 4000}}}, {At(30, 0), {{0, 1000}}}}},
        {"line feeds without carriage returns",
         "09:00:01" + std::string(ChannelCount, ',') + "\n" + second,
         {{At(0, 1), {}}, secondRow}},
        {"lines that are no data rows",
         header + "hello\r\n\r\n" + Line("24:00:00") + Line("09:60:00") + Line("09:00:60") +
             Line("9:00:01") + Line(" 09:00:01") + Line("09-00-01") +
             Line("09:00:04", {{0, "1"}}, ChannelCount - 1) +
             Line("09:00:05", {{0, "1"}}, ChannelCount + 1) + std::string("\0\xff\r\n", 4) + second,
         {secondRow}},
    };
    for (const auto& c : cases) {
        ExpectRows(ReadAll(c.bytes), c.rows, c.what);
    }
}

TEST(ReadHourFile, ReadsAFieldExactlyOrNotAtAll) {
    // Text becomes whole thousandths, with missing decimals filled in: 71.3 gives 71300. Text that
    // does not fit the form exactly gives no reading, not a nearest value. 00000071.327 is refused
    // for its digits although its value would fit, and 8388.608 because it is one thousandth past
    // the limit.
    const struct {
        const char* text;
        MilliDegrees reading;
    } cases[] = {
        {"", NoMilliDegrees},
        {"71.327", 71327},
        {"71.32", 71320},
        {"71.3", 71300},
        {"71", 71000},
        {"0.000", 0},
        {"-0.063", -63},
        {"-450.000", -450000},
        {"2500.000", 2500000},
        {"8388.607", 8388607},
        {"\"1296,731\"", 1296731},
        {"\"1296.731\"", 1296731},
        {"\"-0,063\"", -63},
        {"\"7\"", 7000},
        {"8388.608", NoMilliDegrees},  // beyond what the history keeps
        {"12345678", NoMilliDegrees},
        {"88888888888888888888888888.888", NoMilliDegrees},
        {"00000071.327", NoMilliDegrees},
        {"71.3270", NoMilliDegrees},
        {"71.", NoMilliDegrees},
        {".5", NoMilliDegrees},
        {"-", NoMilliDegrees},
        {"+71.327", NoMilliDegrees},
        {" 71.327", NoMilliDegrees},
        {"71.327 ", NoMilliDegrees},
        {"7e1", NoMilliDegrees},
        {"71:327", NoMilliDegrees},
        {"NAN", NoMilliDegrees},
        {"-INF", NoMilliDegrees},
        {"\"\"", NoMilliDegrees},
        {"\"1\"\"2\"", NoMilliDegrees},
        {"\"71,327\"x", NoMilliDegrees},
        {"\"71,3,27\"", NoMilliDegrees},
    };
    for (const auto& c : cases) {
        // Channel 8 shows that parsing finds its place again after a bad field: the commas inside
        // a quoted "71,3,27" must not shift the fields that follow.
        const History history = ReadAll(Line("09:00:01", {{7, c.text}, {8, "1.5"}}));
        ASSERT_EQ(history.Size(), 1u) << c.text;
        EXPECT_EQ(history.ReadingAt(0, 7), c.reading) << c.text;
        EXPECT_EQ(history.ReadingAt(0, 8), 1500) << c.text;  // the next field is still found
    }
}

TEST(ReadHourFile, TakesTheRowsOfTheSpanOnly) {
    const std::string bytes = Line("09:00:00") + Line("09:00:01") + Line("09:30:00") +
                              Line("09:30:01") + Line("09:59:59");
    History history;
    ReadHourFile(bytes, FileHour, At(0, 1), At(30, 1), history);
    ExpectRows(history, {{At(0, 1), {}}, {At(30, 0), {}}}, "[09:00:01, 09:30:01)");
}

TEST(ReadHourFile, TakesTheDateFromTheFileName) {
    const LocalTime lastHourOfFebruary{2024, 2, 29, 23, 17, 42};  // minutes do not count
    History history;
    // The span runs from zero to 2 March, far wider than one hour, so it cannot be what sets the
    // date. The rows are given in reverse order and without a header, which a file may lack.
    ReadHourFile(Line("23:59:59") + Line("23:00:00"), lastHourOfFebruary, 0,
                 ToLocalSeconds({2024, 3, 2}), history);
    ASSERT_EQ(history.Size(), 2u);
    EXPECT_EQ(ToLocalTime(history.TimeAt(0)), (LocalTime{2024, 2, 29, 23, 0, 0}));
    EXPECT_EQ(ToLocalTime(history.TimeAt(1)), (LocalTime{2024, 2, 29, 23, 59, 59}));
}

// The bytes of a file fed in pieces of the given size.
HourFileSkips ReadInPieces(const std::string& bytes, std::size_t piece, History& history) {
    HourFileReader reader(FileHour, At(0, 0), At(0, 0) + SecondsPerHour);
    for (std::size_t at = 0; at < bytes.size() && !reader.NotHourly(); at += piece) {
        // substr shortens the last piece to what is left. A piece may end anywhere, even inside a
        // time or between carriage return and line feed, so the reader has to carry an unfinished
        // line over to the next Feed.
        reader.Feed(std::string_view(bytes).substr(at, piece));
    }
    return reader.Finish(history);
}

TEST(HourFileReader, ReadsTheSameInPiecesOfAnySizeAndCountsWhatItLeavesOut) {
    const std::string bytes = CsvHeader() + Line("09:00:01", {{0, "1"}}) +
                              std::string(HourFileReader::MaxLineBytes + 1, '7') + "\r\n" +
                              "hello\r\n" + Line("09:00:01", {{0, "2"}}) + Line("10:00:00") +
                              Line("09:00:02", {{0, "3"}}) + "09:00:0";
    // One byte at a time breaks up every line and line end, while bytes.size() gives the whole
    // text in a single Feed. Rows and counts must not depend on the size.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, bytes.size()}) {
        SCOPED_TRACE(piece);
        History history;
        const HourFileSkips skips = ReadInPieces(bytes, piece, history);
        // Too long, no row, a second repeated, another hour; the cut last
        // line is not counted.
        EXPECT_EQ(skips.lines, 4);
        EXPECT_FALSE(skips.notHourly);
        ExpectRows(history, {{At(0, 1), {{0, 1000}}}, {At(0, 2), {{0, 3000}}}}, "kept");
    }
}

TEST(HourFileReader, AFileThatStartsWithNeitherHeaderNorRowIsNotRead) {
    // The first line decides for the whole file: the valid 09:00:01 row after it in two of the
    // cases must not be taken. The second case has no line end at all, so the decision cannot wait
    // for one. The explicit length 4 keeps the zero byte, at which the literal would otherwise
    // end.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text", "hello\r\n" + Line("09:00:01")},
        {"a line longer than any row", std::string(3 * HourFileReader::MaxLineBytes, '\0')},
        {"binary", std::string("\0\xff\r\n", 4) + Line("09:00:01")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        History history;
        const HourFileSkips skips = ReadInPieces(c.bytes, 1000, history);
        EXPECT_TRUE(skips.notHourly);
        EXPECT_TRUE(history.Empty());
    }
}

}  // namespace
}  // namespace tarnix
