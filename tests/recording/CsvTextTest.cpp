#include "recording/CsvText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measurement/FormatReading.h"
#include "parsing/CsvReader.h"
#include "support/PollRecords.h"

namespace tarnix {
namespace {

// How a spreadsheet reads one line (RFC 4180): the fields, unquoted. The line
// must end in CR LF and be one record.
std::vector<std::string> ParseCsvLine(const std::string& line) {
    EXPECT_GE(line.size(), 2u);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    CsvReader reader(line, ',');
    std::vector<std::string> fields;
    EXPECT_EQ(reader.NextRecord(fields), 1) << line;
    EXPECT_TRUE(reader.AtEnd()) << line;
    return fields;
}

// Readings a plant gives: hot and ambient channels, a few open ones.
Readings PlantReadings() {
    Readings r = NoReadings();
    r[0] = 71.327;
    r[1] = -12.5;
    r[2] = 1204.88;
    r[3] = 0.0625;
    r[119] = 68.1019;
    return r;
}

TEST(LogFileName, IsTheLocalDateAndHour) {
    const struct {
        LocalTime now;
        const char* name;
    } cases[] = {
        {{2024, 3, 7, 9, 59, 55}, "Tarnix TC 2024.03.07 09.csv"},
        {{2024, 3, 7, 10, 0, 5}, "Tarnix TC 2024.03.07 10.csv"},
        {{2024, 12, 31, 23, 59, 59}, "Tarnix TC 2024.12.31 23.csv"},
        {{2025, 1, 1, 0, 0, 0}, "Tarnix TC 2025.01.01 00.csv"},
        {{987, 1, 2, 3, 4, 5}, "Tarnix TC 0987.01.02 03.csv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogFileName(c.now), c.name);
    }
}

TEST(CsvHeader, QuotesTimeAndEveryChannelName) {
    const std::string& header = CsvHeader();
    EXPECT_EQ(header.substr(0, 22), "\"Time\",\"T0\",\"T1\",\"T2\",");
    EXPECT_EQ(header.substr(header.size() - 16), ",\"T118\",\"T119\"\r\n");
    EXPECT_EQ(header.size(), 738u);
    const std::vector<std::string> fields = ParseCsvLine(header);
    ASSERT_EQ(fields.size(), 121u);
    EXPECT_EQ(fields[0], "Time");
    for (int n = 0; n < 120; ++n) {
        EXPECT_EQ(fields[n + 1].substr(0, 1), "T");
        EXPECT_EQ(fields[n + 1].substr(1), std::to_string(n));
    }
}

TEST(CsvTimeText, IsTheTimeALineStartsWith) {
    const struct {
        LocalTime now;
        const char* time;
    } cases[] = {
        {{2024, 3, 7, 0, 0, 0}, "00:00:00"},
        {{2024, 3, 7, 9, 5, 7}, "09:05:07"},
        {{2024, 3, 7, 23, 59, 59}, "23:59:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvTimeText(c.now), c.time);
        EXPECT_EQ(CsvRow(c.now, NoReadings(), '.').substr(0, 9), std::string(c.time) + ",");
    }
}

TEST(CsvDataLine, IsTheTimeAndEachChannelsReadingText) {
    const std::string row = CsvRow({2024, 3, 7, 9, 5, 7}, PlantReadings(), '.');
    EXPECT_EQ(row,
              "09:05:07,71.327,-12.500,1204.880,0.063" + std::string(115, ',') + ",68.102\r\n");
    EXPECT_EQ(ParseCsvLine(row).size(), 121u);
}

TEST(CsvDataLine, WithoutReadingsIsTheTimeAnd120Commas) {
    const struct {
        LocalTime now;
        const char* time;
    } cases[] = {
        {{2024, 3, 7, 0, 0, 0}, "00:00:00"},
        {{2024, 3, 7, 23, 59, 59}, "23:59:59"},
        {{2024, 3, 7, 10, 0, 5}, "10:00:05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvRow(c.now, NoReadings(), '.'), c.time + std::string(120, ',') + "\r\n");
    }
}

TEST(CsvDataLine, QuotesReadingsWrittenWithADecimalComma) {
    const std::string row = CsvRow({2024, 3, 7, 9, 5, 7}, PlantReadings(), ',');
    EXPECT_EQ(row, "09:05:07,\"71,327\",\"-12,500\",\"1204,880\",\"0,063\"" +
                       std::string(115, ',') + ",\"68,102\"\r\n");
    const std::vector<std::string> fields = ParseCsvLine(row);
    ASSERT_EQ(fields.size(), 121u);
    EXPECT_EQ(fields[1], "71,327");
    EXPECT_EQ(fields[2], "-12,500");
    EXPECT_EQ(fields[4], "0,063");
    EXPECT_EQ(fields[5], "");
    EXPECT_EQ(fields[120], "68,102");
}

TEST(CsvDataLine, IsBuiltFromTheSameValueTextsTheStepsTake) {
    // The poll formats each reading once and hands the text to the DDE table
    // and to the row; built that way the row is the same bytes.
    const LocalTime now{2024, 3, 7, 9, 5, 7};
    const Readings readings = PlantReadings();
    std::string row = "left over from the last poll";
    StartCsvRow(row, now);
    for (double r : readings) {
        AddCsvField(row, FormatReading(r, '.'));
    }
    EndCsvRow(row);
    EXPECT_EQ(row, CsvRow(now, readings, '.'));
}

TEST(AddCsvField, QuotesOnlyWhatWouldSplitTheLine) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"", ","},
        {"71.327", ",71.327"},
        {"-0.063", ",-0.063"},
        {"NAN", ",NAN"},
        {"71,327", ",\"71,327\""},
        {"a\"b", ",\"a\"\"b\""},
        {"1\r\n2", ",\"1\r\n2\""},
        {"1\n2", ",\"1\n2\""},
    };
    for (const auto& c : cases) {
        std::string row;
        AddCsvField(row, c.text);
        EXPECT_EQ(row, c.field) << c.text;
    }
}

// Texts a spreadsheet would run as formulas are written after an apostrophe.
TEST(FormulaSafe, TextsThatWouldStartAFormulaGetAnApostrophe) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"=cmd|' /C calc'!A0", ",'=cmd|' /C calc'!A0"},
        {"=HYPERLINK(\"http://x\",\"y\")", ",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+SUM(A1:A9)", ",'+SUM(A1:A9)"},
        {"-2+3", ",'-2+3"},
        {"@SUM(A1)", ",'@SUM(A1)"},
        {"\tTab", ",'\tTab"},
        {"\rCR", ",\"'\rCR\""},
        {"Kiln 3 = top", ",Kiln 3 = top"},
        {"", ","},
    };
    for (const auto& c : cases) {
        std::string row;
        AddCsvField(row, FormulaSafe(c.text));
        EXPECT_EQ(row, c.field) << c.text;
    }
}

TEST(LineEndAfter, EndsACutLineAndNothingElse) {
    const struct {
        char last;
        const char* end;
    } cases[] = {
        {'\n', ""},      // a whole line
        {'\r', "\n"},    // cut between CR and LF
        {'1', "\r\n"},   // cut inside a value
        {',', "\r\n"},   // cut after a field
        {'"', "\r\n"},   // cut after the header's last name
        {'\0', "\r\n"},  // a file a crash filled with zeros
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineEndAfter(c.last), c.end) << static_cast<int>(c.last);
    }
}

}  // namespace
}  // namespace tarnix
