/*
 * Turns script text into a SimScript, line by line: the comment is cut off, the rest is split into
 * words, and a LineParser applies them to the script or records a fault with the line's number.
 * Parsing goes on after a fault, so one run reports the faults of all lines. Lines apply in order,
 * which lets a later one replace an earlier one. The unplugged times gathered here are then
 * queried through UnpluggedAt and UnpluggedDuring.
 */
#include "SimScript.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace tarnix::sim {

namespace {

// The carriage return counts as blank, so files with CR LF line ends parse like those with LF.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words are views into the line, so the script's text must outlive them. Runs of blanks give
// no empty words, and a blank line gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// Gives the fewest digits that read back as the same double. That takes at most 24 characters, so
// the buffer suffices and the error code needs no test.
std::string Shortest(double value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

// A whole word as a number within [low, high]: decimal with an optional minus
// sign, or 0x-hexadecimal. Empty on anything else.
std::optional<std::int64_t> Number(std::string_view word, std::int64_t low, std::int64_t high) {
    int base = 10;
    std::string_view digits = word;
    bool negative = false;
    // The minus sign goes with decimal only: -0x10 is read in base 10, stops at the x and is
    // refused. So is a bare 0x, which is too short for this branch.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    } else if (!digits.empty() && digits[0] == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits[0] == '+' || digits[0] == '-') {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // Trailing characters, as in 12a, leave end short of the word's end. The limit on the
    // magnitude keeps the conversion and negation below from overflowing.
    if (ec != std::errc() || end != digits.data() + digits.size() ||
        magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Applies one line to the script it refers to. A line with a fault adds to the errors and leaves
// the script's settings as they were.
class LineParser {
public:
    LineParser(SimScript& script, int lineNumber) : script_(script), lineNumber_(lineNumber) {}

    // w must hold at least one word, which ParseSimScript sees to by skipping blank lines.
    void Parse(const std::vector<std::string_view>& w) {
        const std::string_view directive = w[0];
        if (directive == "board" || directive == "rescan") {
            if (!Count(w, 2, "an index or none")) {
                return;
            }
            // "rescan none" stores NoBoard, which differs from having no rescan line: without one,
            // the board returns at its first index.
            std::int32_t index = NoBoard;
            if (w[1] != "none") {
                const auto n = Get(w[1], std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max(), "board index");
                if (!n) {
                    return;
                }
                index = static_cast<std::int32_t>(*n);
            }
            if (directive == "board") {
                script_.board = index;
            } else {
                script_.rescan = index;
            }
        } else if (directive == "word") {
            if (!Count(w, 3, "a channel and a value")) {
                return;
            }
            // Both numbers are read before either is tested, so "word 200 70000" reports two
            // faults at once.
            const auto channel = Get(w[1], 0, 127, "channel");
            const auto value = Get(w[2], 0, 65535, "word value");
            if (channel && value) {
                script_.words[static_cast<std::size_t>(*channel)] =
                    static_cast<std::uint16_t>(*value);
                script_.temperatures[static_cast<std::size_t>(*channel)].reset();
            }
        } else if (directive == "temperature") {
            if (!Count(w, 4, "a channel, a thermocouple type and degrees F")) {
                return;
            }
            const auto channel = Get(w[1], 0, 127, "channel");
            const auto type = ThermocoupleTypeOf(w[2]);
            // The limits for the degrees depend on the type, so an unknown type ends the line
            // here.
            if (!type) {
                Error("\"" + std::string(w[2]) + "\" is no thermocouple type");
                return;
            }
            // The reference range is in °C and the script in °F: an upper end of 1372 °C would
            // become 2501.6 °F.
            const CelsiusRange range = ReferenceRange(*type);
            const auto fahrenheit =
                Degrees(w[3], range.lowest * 1.8 + 32.0, range.highest * 1.8 + 32.0);
            if (channel && fahrenheit) {
                script_.temperatures[static_cast<std::size_t>(*channel)] =
                    SimScript::PinnedTemperature{*type, *fahrenheit};
                script_.words[static_cast<std::size_t>(*channel)].reset();
            }
        } else if (directive == "fail") {
            if (!Count(w, 4, "setup or scan, a call number and an error code")) {
                return;
            }
            if (w[1] != "setup" && w[1] != "scan") {
                Error("\"fail\" takes setup or scan, not \"" + std::string(w[1]) + "\"");
                return;
            }
            // A failure reported as 0 would be a success that changes nothing.
            const auto call = Get(w[2], 1, std::numeric_limits<std::int64_t>::max(), "call number");
            const auto code = Get(w[3], 1, 0xFFFFFFFF, "error code");
            if (call && code) {
                auto& table = w[1] == "setup" ? script_.failSetup : script_.failScan;
                table[static_cast<std::uint64_t>(*call)] = static_cast<std::uint32_t>(*code);
            }
        } else if (directive == "unplugged") {
            if (!Count(w, 3, "the seconds it is unplugged from and until")) {
                return;
            }
            const auto from = Get(w[1], 0, 0xFFFFFFFF, "unplugged from");
            const auto until = Get(w[2], 0, 0xFFFFFFFF, "unplugged until");
            // Compared only when both were read. "unplugged 5 5" is refused, as a time that ends
            // where it starts covers nothing.
            if (from && until && *until <= *from) {
                Error("unplugged until " + std::to_string(*until) + " is not after " +
                      std::to_string(*from));
            } else if (from && until) {
                script_.unplugged.push_back({*from, *until});
            }
        } else {
            Error("unknown directive \"" + std::string(directive) + "\"");
        }
    }

private:
    // n includes the directive itself: "word" with its two operands needs 3.
    bool Count(const std::vector<std::string_view>& w, std::size_t n, const char* what) {
        if (w.size() != n) {
            Error(std::string("\"").append(w[0]) + "\" takes " + what);
            return false;
        }
        return true;
    }

    std::optional<std::int64_t> Get(std::string_view word, std::int64_t low, std::int64_t high,
                                    const char* what) {
        const auto n = Number(word, low, high);
        if (!n) {
            Error(std::string(what) + " \"" + std::string(word) + "\" is not a number from " +
                  std::to_string(low) + " to " + std::to_string(high));
        }
        return n;
    }

    // Degrees F with decimals after a point, within the type's range.
    std::optional<double> Degrees(std::string_view word, double lowest, double highest) {
        double value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The negated comparisons also refuse "nan", which from_chars accepts: NaN fails every
        // comparison, so value < lowest would let it through.
        if (ec != std::errc() || end != word.data() + word.size() || !(value >= lowest) ||
            !(value <= highest)) {
            Error("temperature \"" + std::string(word) + "\" is not a number from " +
                  Shortest(lowest) + " to " + Shortest(highest));
            return std::nullopt;
        }
        return value;
    }

    void Error(const std::string& text) {
        script_.errors.push_back("line " + std::to_string(lineNumber_) + ": " + text);
    }

    SimScript& script_;
    int lineNumber_;
};

}  // namespace

// With both ends at the same moment, the test below becomes from <= seconds < until.
bool SimScript::UnpluggedAt(double seconds) const {
    return UnpluggedDuring(seconds, seconds);
}

bool SimScript::UnpluggedDuring(double after, double upTo) const {
    for (const Unplugging& u : unplugged) {
        // For an unplugging from 10 to 12, calls at 9 and 10 catch it, while calls at 12 and 20 do
        // not, since the board is back at 12.
        if (static_cast<double>(u.from) <= upTo && static_cast<double>(u.until) > after) {
            return true;
        }
    }
    return false;
}

SimScript ParseSimScript(std::string_view text) {
    SimScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line feed. Without this case end + 1 would wrap to 0 and the
        // loop would read the same text forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and comment lines are dropped, so the numbers in faults match the
        // file's own lines.
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> words = Words(line);
        if (!words.empty()) {
            LineParser(script, lineNumber).Parse(words);
        }
    }
    return script;
}

SimScript LoadSimScript(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        SimScript script;
        script.errors.push_back("cannot read the script file \"" + path + "\"");
        return script;
    }
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before the file is closed. A partly read script is never parsed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        SimScript script;
        script.errors.push_back("cannot read the script file \"" + path + "\"");
        return script;
    }
    return ParseSimScript(text);
}

}  // namespace tarnix::sim
