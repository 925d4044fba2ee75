// Reading CSV text as spreadsheets write it and RFC 4180 has it, one field at
// a time: a field that starts with a quote (blanks before it aside) runs to
// the closing quote, separators and line breaks included, "" in it standing
// for one quote; a quote anywhere else is a character. A record ends at a line
// break outside quotes (CR LF or LF). The one reader of the program's CSV
// input: the channel file, the hourly files read back, the tests' files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

struct CsvField {
    // The field's text: between its quotes, "" undoubled, and with what stood
    // before the opening quote or after the closing one; unquoted, as it
    // stands. Valid until the next field is read.
    std::string_view text;
    // The field as it stands in the bytes, quotes and all, without the line
    // break that ends a record: a view of the bytes.
    std::string_view raw;
    bool quoted = false;
    // The bytes ended inside its quotes (a file cut short, a stray quote).
    bool cut = false;
    // The last field of its record.
    bool endsRecord = false;
};

class CsvReader {
public:
    // bytes must outlive the reader.
    CsvReader(std::string_view bytes, char separator) : bytes_(bytes), separator_(separator) {}

    // No bytes are left to read.
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    // Where the next field starts in the bytes.
    std::size_t Position() const { return pos_; }
    // The separator of the fields read from now on.
    void SetSeparator(char separator) { separator_ = separator; }

    // The next field. At the end of the bytes it is an empty last field.
    CsvField NextField();

    // Reads the rest of the record into fields (cleared first, one field at
    // least); returns how many lines the record spans.
    int NextRecord(std::vector<std::string>& fields);

private:
    std::string_view bytes_;
    char separator_;
    std::size_t pos_ = 0;
    int linesInRecord_ = 1;
    // A field that cannot be a view of the bytes: its quotes undoubled.
    std::string scratch_;
};

}  // namespace tarnix
