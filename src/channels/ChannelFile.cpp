#include "channels/ChannelFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <tuple>
#include <utility>

#include "measurement/Temperature.h"
#include "parsing/CsvReader.h"

namespace tarnix {

namespace {

enum class Column { Channel, Name, Low, High, Type, Offset, Other };

// The unit a column's temperatures are written in.
enum class Unit { Fahrenheit, Celsius };

struct Header {
    Column column = Column::Other;
    Unit unit = Unit::Fahrenheit;
};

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

// A header word without the unit after it, and the unit: "High limit (°C)"
// is "high limit" in °C; "Offset" is in °F. The degree sign may be UTF-8 or
// the code page's; a letter alone is a unit only in parentheses.
std::pair<std::string, Unit> HeaderWord(std::string_view field) {
    const std::string word = Lowered(Trimmed(field));
    for (const auto& [scale, unit] : {std::pair{'f', Unit::Fahrenheit}, {'c', Unit::Celsius}}) {
        for (const std::string_view degree : {"\xC2\xB0", "\xB0", ""}) {
            const std::string bare = std::string(degree) + scale;
            for (const std::string& mark : {"(" + bare + ")", degree.empty() ? "" : bare}) {
                if (!mark.empty() && word.size() >= mark.size() &&
                    word.compare(word.size() - mark.size(), mark.size(), mark) == 0) {
                    return {std::string(Trimmed(
                                std::string_view(word).substr(0, word.size() - mark.size()))),
                            unit};
                }
            }
        }
    }
    return {word, Unit::Fahrenheit};
}

Header HeaderOf(std::string_view field) {
    const std::pair<std::string, Unit> wordAndUnit = HeaderWord(field);
    const std::string& word = wordAndUnit.first;
    const Unit unit = wordAndUnit.second;
    auto any = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
    };
    Header header{Column::Other, unit};
    if (any({"channel", "ch", "number", "no"})) {
        header.column = Column::Channel;
    } else if (any({"name"})) {
        header.column = Column::Name;
    } else if (any({"low", "low limit", "low alarm", "min"})) {
        header.column = Column::Low;
    } else if (any({"high", "high limit", "high alarm", "max"})) {
        header.column = Column::High;
    } else if (any({"type", "tc", "thermocouple"})) {
        header.column = Column::Type;
    } else if (any({"offset", "correction"})) {
        header.column = Column::Offset;
    }
    return header;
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

// A number: an optional sign, digits and decimals after the decimal symbol
// or a point.
std::optional<double> NumberOf(std::string_view text, char decimalSymbol) {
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
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Thousandths of a °F of a temperature, or of a difference of temperatures,
// written in unit; wide enough that no number of the file wraps into range
// (a limit of 4294967.296 is no 0 °F).
std::int64_t Thousandths(double value, Unit unit, bool difference) {
    constexpr double Widest = 1e15;
    const double fahrenheit =
        unit == Unit::Celsius ? (difference ? value * 1.8 : CelsiusToFahrenheit(value)) : value;
    return std::llround(std::clamp(fahrenheit * 1000, -Widest, Widest));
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

// How the file's lines are read, and the lines about them written: with the
// user's decimal symbol, and the degree sign in the file's encoding.
struct Writing {
    char decimalSymbol;
    std::string degree;
};

// One limit's field, written in unit, for a channel of type: the limit, or
// why it cannot be one.
std::optional<MilliDegrees> ReadLimit(std::string_view value, const char* which, Unit unit,
                                      ThermocoupleType type, const Writing& writing,
                                      std::string& problem) {
    const std::optional<double> number = NumberOf(value, writing.decimalSymbol);
    if (!number) {
        problem = std::string("the ") + which + " limit " + Quoted(value) + " is no number.";
        return std::nullopt;
    }
    const std::int64_t limit = Thousandths(*number, unit, false);
    const FahrenheitRange range = ReadingRange(type);
    if (limit < std::llround(range.lowest * 1000) || limit > std::llround(range.highest * 1000)) {
        const bool celsius = unit == Unit::Celsius;
        auto shown = [&](double f) {
            return ShortDegreesText(static_cast<MilliDegrees>(
                std::llround((celsius ? FahrenheitToCelsius(f) : f) * 1000)));
        };
        problem = std::string("the ") + which + " limit " + Quoted(value) +
                  " is outside the type " + ThermocoupleLetter(type) + " range (" +
                  shown(range.lowest) + " to " + shown(range.highest) +
                  (celsius ? " " + writing.degree + "C" : "") + ").";
        return std::nullopt;
    }
    return static_cast<MilliDegrees>(limit);
}

// The offset's field, written in unit: the offset, or why it cannot be one.
std::optional<MilliDegrees> ReadOffset(std::string_view value, Unit unit, const Writing& writing,
                                       std::string& problem) {
    const std::optional<double> number = NumberOf(value, writing.decimalSymbol);
    if (!number) {
        problem = "the offset " + Quoted(value) + " is no number.";
        return std::nullopt;
    }
    const std::int64_t offset = Thousandths(*number, unit, true);
    if (offset < -LargestOffset || offset > LargestOffset) {
        problem = "the offset " + Quoted(value) + " is more than a calibration needs (100" +
                  writing.degree + "F either way).";
        return std::nullopt;
    }
    return static_cast<MilliDegrees>(offset);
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

// A row's channel, setting and sensor, or why the row cannot be used.
struct ChannelRow {
    std::optional<int> channel;
    ChannelSetting setting;
    ChannelSensor sensor;
    std::string problem;
    // The row gives its channel a type other than K or an offset: a bad row
    // then leaves the channel without readings rather than read as type K.
    bool calibrates = false;
};

ChannelRow ReadRow(const std::vector<std::string>& fields, const std::vector<Header>& headers,
                   const Writing& writing) {
    ChannelRow row;
    auto field = [&](Column column) -> std::pair<std::string_view, Unit> {
        for (std::size_t k = 0; k < headers.size() && k < fields.size(); ++k) {
            if (headers[k].column == column) {
                return {Trimmed(fields[k]), headers[k].unit};
            }
        }
        return {{}, Unit::Fahrenheit};
    };
    const std::string_view channelText = field(Column::Channel).first;
    row.channel = ChannelNumberOf(channelText);
    row.setting.name = NameOf(field(Column::Name).first);
    // The type first: the limits are held to its range.
    ThermocoupleType type = ThermocoupleType::K;
    if (const std::string_view text = field(Column::Type).first; !text.empty()) {
        const std::optional<ThermocoupleType> given = ThermocoupleTypeOf(text);
        row.calibrates = given != ThermocoupleType::K;
        if (given) {
            type = *given;
        } else {
            row.problem =
                "the type " + Quoted(text) + " is no thermocouple type (J, K, T, E, N, R, S or B).";
        }
    }
    row.sensor.type = type;
    if (const auto [text, unit] = field(Column::Offset); !text.empty()) {
        row.calibrates = true;
        if (const std::optional<MilliDegrees> offset =
                ReadOffset(text, unit, writing, row.problem)) {
            row.sensor.offset = *offset;
        }
    }
    for (const auto& [column, which, limit] :
         {std::tuple{Column::Low, "low", &row.setting.low},
          std::tuple{Column::High, "high", &row.setting.high}}) {
        if (const auto [text, unit] = field(column); !text.empty() && row.problem.empty()) {
            *limit = ReadLimit(text, which, unit, type, writing, row.problem);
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
    const Writing writing{decimalSymbol, file.utf8 ? "\xC2\xB0" : "\xB0"};
    Problems problems(file.problems);
    std::array<int, ChannelCount> namedOnLine{};  // 0: not yet
    std::vector<Header> columns;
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
                columns.push_back(HeaderOf(field));
            }
            if (std::none_of(columns.begin(), columns.end(),
                             [](const Header& h) { return h.column == Column::Channel; })) {
                problems.Add(lineNumber,
                             "the header names no column \"Channel\"; the file is not used.");
                return file;
            }
            continue;
        }
        ChannelRow row = ReadRow(fields, columns, writing);
        if (row.problem.empty()) {
            if (const int earlier = namedOnLine[static_cast<std::size_t>(*row.channel)];
                earlier != 0) {
                row.problem = "channel " + std::to_string(*row.channel) + " was given on line " +
                              std::to_string(earlier) + " already.";
            }
        }
        if (!row.problem.empty()) {
            if (row.calibrates && row.channel &&
                namedOnLine[static_cast<std::size_t>(*row.channel)] == 0) {
                // No good line may give the channel a setting after this.
                namedOnLine[static_cast<std::size_t>(*row.channel)] = lineNumber;
                file.sensors[static_cast<std::size_t>(*row.channel)].type.reset();
                row.problem += " Channel " + std::to_string(*row.channel) +
                               " has no readings until the line is mended.";
            }
            problems.Add(lineNumber, row.problem);
            continue;
        }
        namedOnLine[static_cast<std::size_t>(*row.channel)] = lineNumber;
        file.channels[static_cast<std::size_t>(*row.channel)] = std::move(row.setting);
        file.sensors[static_cast<std::size_t>(*row.channel)] = row.sensor;
    }
    problems.CountTheRest();
    return file;
}

}  // namespace tarnix
