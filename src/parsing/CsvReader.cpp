#include "parsing/CsvReader.h"

namespace tarnix {

CsvField CsvReader::NextField() {
    CsvField field;
    const std::size_t start = pos_;
    // Blanks before an opening quote do not make the field unquoted.
    std::size_t at = start;
    while (at < bytes_.size() && bytes_[at] != separator_ &&
           (bytes_[at] == ' ' || bytes_[at] == '\t')) {
        ++at;
    }
    std::size_t end = start;
    if (at < bytes_.size() && bytes_[at] == '"') {
        field.quoted = true;
        scratch_.assign(bytes_.substr(start, at - start));
        pos_ = at + 1;
        for (;;) {
            const std::size_t quote = bytes_.find('"', pos_);
            const std::size_t stop = quote == std::string_view::npos ? bytes_.size() : quote;
            for (std::size_t k = pos_; k < stop; ++k) {
                linesInRecord_ += bytes_[k] == '\n' ? 1 : 0;
            }
            scratch_.append(bytes_.substr(pos_, stop - pos_));
            pos_ = stop;
            if (quote == std::string_view::npos) {
                field.cut = true;
                break;
            }
            if (quote + 1 < bytes_.size() && bytes_[quote + 1] == '"') {
                scratch_ += '"';
                pos_ = quote + 2;
                continue;
            }
            pos_ = quote + 1;
            break;
        }
        end = pos_;
    }
    // Up to the separator or the line's end: the whole unquoted field, or
    // what follows a closing quote.
    const char* const data = bytes_.data();
    const std::size_t size = bytes_.size();
    std::size_t stop = end;
    while (stop < size && data[stop] != separator_ && data[stop] != '\n') {
        ++stop;
    }
    // CR LF ends the line, as does a CR that ends the bytes.
    std::size_t textEnd = stop;
    if ((stop == bytes_.size() || bytes_[stop] == '\n') && textEnd > end &&
        bytes_[textEnd - 1] == '\r') {
        --textEnd;
    }
    field.raw = bytes_.substr(start, textEnd - start);
    if (field.quoted) {
        scratch_.append(bytes_.substr(end, textEnd - end));
        field.text = scratch_;
    } else {
        field.text = bytes_.substr(start, textEnd - start);
    }
    if (stop >= bytes_.size() || bytes_[stop] == '\n') {
        field.endsRecord = true;
    }
    pos_ = stop < bytes_.size() ? stop + 1 : stop;
    return field;
}

int CsvReader::NextRecord(std::vector<std::string>& fields) {
    fields.clear();
    linesInRecord_ = 1;
    for (;;) {
        const CsvField field = NextField();
        fields.emplace_back(field.text);
        if (field.endsRecord) {
            return linesInRecord_;
        }
    }
}

}  // namespace tarnix
