#include "channels/ChannelFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "parsing/CsvReader.h"

namespace tarnix {

namespace {

enum class Column { Channel, Name, Low, High, Other };

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return lowered;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// A header word without a unit after it: "High limit (°F)" is "high limit".
std::string HeaderWord(std::string_view field) {
    std::string word = Lowered(Trimmed(field));
    for (const char* unit : {"(\xC2\xB0"
                             "f)",
                             "(\xB0"
                             "f)",
                             "\xC2\xB0"
                             "f",
                             "\xB0"
                             "f",
                             "(f)"}) {
        const std::string_view u(unit);
        if (word.size() >= u.size() && word.compare(word.size() - u.size(), u.size(), u) == 0) {
            word = std::string(Trimmed(std::string_view(word).substr(0, word.size() - u.size())));
            break;
        }
    }
    return word;
}

Column ColumnOf(std::string_view field) {
    const std::string word = HeaderWord(field);
    auto any = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
    };
    if (any({"channel", "ch", "number", "no"})) {
        return Column::Channel;
    }
    if (any({"name"})) {
        return Column::Name;
    }
    if (any({"low", "low limit", "low alarm", "min"})) {
        return Column::Low;
    }
    if (any({"high", "high limit", "high alarm", "max"})) {
        return Column::High;
    }
    return Column::Other;
}

bool AllBlank(const std::vector<std::string>& fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& field) { return Trimmed(field).empty(); });
}

// A name with its control characters (a tab, a line break typed into a cell)
// made blanks, as one line of text.
std::string NameOf(std::string_view field) {
    std::string name(Trimmed(field));
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; }, ' ');
    return name;
}

// Whether the bytes are UTF-8 with at least one character beyond ASCII (text
// in a code page almost never is).
bool LooksUtf8(std::string_view bytes) {
    bool beyondAscii = false;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const auto lead = static_cast<unsigned char>(bytes[k]);
        std::size_t trail = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
        } else if (lead >= 0x80) {
            return false;
        }
        for (std::size_t t = 0; t < trail; ++t) {
            if (++k >= bytes.size() || (static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        beyondAscii = beyondAscii || trail > 0;
    }
    return beyondAscii;
}

// A limit in °F: an optional sign, digits and decimals after the decimal
// symbol or a point; rounded to thousandths.
std::optional<MilliDegrees> LimitOf(std::string_view text, char decimalSymbol) {
    std::string number(Trimmed(text));
    std::replace(number.begin(), number.end(), decimalSymbol, '.');
    if (number.empty() || number.find_first_not_of("+-.0123456789") != std::string::npos) {
        return std::nullopt;
    }
    if (number[0] == '+') {
        number.erase(0, 1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return static_cast<MilliDegrees>(std::llround(value * 1000));
}

// A text of the file quoted in a line about it: on one line, and short.
std::string Quoted(std::string_view text) {
    constexpr std::size_t Longest = 40;
    std::string shown = NameOf(text.substr(0, Longest));
    if (text.size() > Longest) {
        shown += "...";
    }
    return "\"" + shown + "\"";
}

// The separator a header line takes: the user's, else a comma or a
// semicolon, whichever it holds.
char SeparatorOf(std::string_view header, char listSeparator) {
    if (header.find(listSeparator) != std::string_view::npos) {
        return listSeparator;
    }
    return header.find(';') != std::string_view::npos ? ';' : ',';
}

// One limit's field: the limit, or why it cannot be one.
std::optional<MilliDegrees> ReadLimit(std::string_view value, const char* which, char decimalSymbol,
                                      std::string& problem) {
    const std::optional<MilliDegrees> limit = LimitOf(value, decimalSymbol);
    if (!limit) {
        problem = std::string("the ") + which + " limit " + Quoted(value) + " is no number.";
        return std::nullopt;
    }
    if (*limit < static_cast<MilliDegrees>(LowestReadingF * 1000) ||
        *limit > static_cast<MilliDegrees>(HighestReadingF * 1000)) {
        problem = std::string("the ") + which + " limit " + Quoted(value) +
                  " is outside the type K range (-450 to 2500).";
        return std::nullopt;
    }
    return limit;
}

// A channel's number 0 … 119, exactly, or none.
std::optional<int> ChannelNumberOf(std::string_view value) {
    int number = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < 0 ||
        number >= ChannelCount) {
        return std::nullopt;
    }
    return number;
}

// A row's channel and setting, or why the row cannot be used.
struct ChannelRow {
    std::optional<int> channel;
    ChannelSetting setting;
    std::string problem;
};

ChannelRow ReadRow(const std::vector<std::string>& fields, const std::vector<Column>& columns,
                   char decimalSymbol) {
    ChannelRow row;
    std::string channelText;
    for (std::size_t k = 0; k < columns.size() && k < fields.size(); ++k) {
        const std::string_view value = Trimmed(fields[k]);
        switch (columns[k]) {
            case Column::Channel:
                channelText = value;
                row.channel = ChannelNumberOf(value);
                break;
            case Column::Name:
                row.setting.name = NameOf(value);
                break;
            case Column::Low:
                if (!value.empty()) {
                    row.setting.low = ReadLimit(value, "low", decimalSymbol, row.problem);
                }
                break;
            case Column::High:
                if (!value.empty()) {
                    row.setting.high = ReadLimit(value, "high", decimalSymbol, row.problem);
                }
                break;
            case Column::Other:
                break;
        }
    }
    if (!row.channel) {
        row.problem = "there is no channel " + Quoted(channelText) + " (channels are 0 to 119).";
    } else if (row.problem.empty() && row.setting.low && row.setting.high &&
               *row.setting.low > *row.setting.high) {
        row.problem = "the low limit is above the high limit.";
    }
    return row;
}

// The file's problems: the first ones said, the rest counted.
class Problems {
public:
    explicit Problems(std::vector<std::string>& lines) : lines_(lines) {}
    void Add(int lineNumber, const std::string& problem) {
        if (lines_.size() < ChannelFile::MostProblemLines) {
            lines_.push_back(std::string("Channel file ") + Quoted(ChannelFileName) + ", line " +
                             std::to_string(lineNumber) + ": " + problem);
        } else {
            ++notListed_;
        }
    }
    void CountTheRest() {
        if (notListed_ > 0) {
            lines_.push_back(std::string("Channel file ") + Quoted(ChannelFileName) + ": " +
                             std::to_string(notListed_) + " more bad line" +
                             (notListed_ == 1 ? "" : "s") + " not listed.");
        }
    }

private:
    std::vector<std::string>& lines_;
    int notListed_ = 0;
};

}  // namespace

ChannelFile ReadChannelFile(std::string_view bytes, char listSeparator, char decimalSymbol) {
    ChannelFile file;
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (bytes.substr(0, Bom.size()) == Bom) {
        bytes.remove_prefix(Bom.size());
        file.utf8 = true;
    } else {
        file.utf8 = LooksUtf8(bytes);
    }
    Problems problems(file.problems);
    std::array<int, ChannelCount> namedOnLine{};  // 0: not yet
    std::vector<Column> columns;
    int nextLine = 1;
    CsvReader reader(bytes, listSeparator);
    std::vector<std::string> fields;
    while (!reader.AtEnd()) {
        const int lineNumber = nextLine;
        if (columns.empty()) {
            const std::size_t pos = reader.Position();
            reader.SetSeparator(
                SeparatorOf(bytes.substr(pos, bytes.find('\n', pos) - pos), listSeparator));
        }
        nextLine += reader.NextRecord(fields);
        // Blank lines, and lines of separators alone (rows a spreadsheet
        // saves once their cells were touched), are skipped.
        if (AllBlank(fields)) {
            continue;
        }
        if (columns.empty()) {
            for (const std::string& field : fields) {
                columns.push_back(ColumnOf(field));
            }
            if (std::find(columns.begin(), columns.end(), Column::Channel) == columns.end()) {
                problems.Add(lineNumber,
                             "the header names no column \"Channel\"; the file is not used.");
                return file;
            }
            continue;
        }
        ChannelRow row = ReadRow(fields, columns, decimalSymbol);
        if (row.problem.empty()) {
            if (const int earlier = namedOnLine[static_cast<std::size_t>(*row.channel)];
                earlier != 0) {
                row.problem = "channel " + std::to_string(*row.channel) + " was given on line " +
                              std::to_string(earlier) + " already.";
            }
        }
        if (!row.problem.empty()) {
            problems.Add(lineNumber, row.problem);
            continue;
        }
        namedOnLine[static_cast<std::size_t>(*row.channel)] = lineNumber;
        file.channels[static_cast<std::size_t>(*row.channel)] = std::move(row.setting);
    }
    problems.CountTheRest();
    return file;
}

}  // namespace tarnix
