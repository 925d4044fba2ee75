#include "parsing/CsvReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

// Every record of text, each as its fields and the lines it spans.
std::vector<std::string> Records(std::string_view text, char separator = ',') {
    CsvReader reader(text, separator);
    std::vector<std::string> records;
    std::vector<std::string> fields;
    while (!reader.AtEnd()) {
        const int lines = reader.NextRecord(fields);
        std::string shown = std::to_string(lines) + ":";
        for (const std::string& field : fields) {
            shown += "[" + field + "]";
        }
        records.push_back(shown);
    }
    return records;
}

TEST(CsvReader, ReadsFieldsAsSpreadsheetsWriteThem) {
    const struct {
        const char* what;
        std::string_view text;
        std::vector<std::string> records;
    } cases[] = {
        {"plain fields, CR LF and LF", "a,b\r\nc,,d\n", {"1:[a][b]", "1:[c][][d]"}},
        {"a trailing separator is an empty field", "a,b,", {"1:[a][b][]"}},
        {"a quoted separator, quote and line break",
         "\"x,y\",\"say \"\"hi\"\"\",\"two\r\nlines\"\n",
         {"2:[x,y][say \"hi\"][two\r\nlines]"}},
        {"a quote inside a field is a character", "ab\"c,d\n", {"1:[ab\"c][d]"}},
        {"blanks before a quote keep it quoting", "  \"a,b\" ,c", {"1:[  a,b ][c]"}},
        {"text after the closing quote is kept", "\"a\"b,c", {"1:[ab][c]"}},
        {"a quote never closed runs to the end", "a,\"b,c\nd", {"2:[a][b,c\nd]"}},
        {"a lone CR is a character, a last CR is not", "a\rb,c\r", {"1:[a\rb][c]"}},
        {"an empty line is one empty field", "\n\na", {"1:[]", "1:[]", "1:[a]"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Records(c.text), c.records) << c.what;
    }
    EXPECT_EQ(Records("a;b, c\n", ';'), std::vector<std::string>{"1:[a][b, c]"});
    EXPECT_EQ(Records("\t\"a\"\tb", '\t'), std::vector<std::string>{"1:[][a][b]"});
}

TEST(CsvReader, SaysWhetherAFieldWasQuotedAndClosed) {
    CsvReader reader("12.5,\"12,5\",\"7", ',');
    const CsvField plain = reader.NextField();
    EXPECT_EQ(plain.text, "12.5");
    EXPECT_EQ(plain.raw, "12.5");
    EXPECT_FALSE(plain.quoted);
    const CsvField quoted = reader.NextField();
    EXPECT_EQ(quoted.text, "12,5");
    EXPECT_EQ(quoted.raw, "\"12,5\"");
    EXPECT_TRUE(quoted.quoted);
    EXPECT_FALSE(quoted.cut || quoted.endsRecord);
    const CsvField cut = reader.NextField();
    EXPECT_EQ(cut.text, "7");
    EXPECT_TRUE(cut.cut && cut.endsRecord);
    EXPECT_TRUE(reader.AtEnd());
    CsvReader line("\"a \"\"b\"\"\" ,c\r\n", ',');
    EXPECT_EQ(line.NextField().raw, "\"a \"\"b\"\"\" ");
    EXPECT_EQ(line.NextField().raw, "c") << "without the line break";
}

}  // namespace
}  // namespace tarnix
