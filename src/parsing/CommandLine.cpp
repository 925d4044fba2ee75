#include "parsing/CommandLine.h"

#include "common/Exception.h"
#include "parsing/IntegerText.h"
#include "parsing/PollInterval.h"
#include "parsing/SplitAt.h"

namespace tarnix {

namespace {

// Blanks and control characters are the bytes up to and including the space;
// bytes from 0x80 on are letters of the code page.
bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string TrimBlanks(const std::string& text) {
    std::string::size_type first = 0;
    std::string::size_type last = text.size();
    while (first < last && IsBlankOrControl(text[first])) {
        ++first;
    }
    while (last > first && IsBlankOrControl(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// An argument split at its first "=", one leading "/" dropped from its name.
void SplitSwitch(const std::string& argument, std::string& name, std::string& value) {
    SplitAt(argument, '=', name, value);
    if (!name.empty() && name[0] == '/') {
        name.erase(0, 1);
    }
}

}  // namespace

CommandLineInterval ReadCommandLine(const std::vector<std::string>& arguments,
                                    const std::string& intervalText) {
    CommandLineInterval result{intervalText, {}};
    for (const std::string& argument : arguments) {
        std::string name;
        std::string value;
        SplitSwitch(argument, name, value);
        if (name != "I") {
            continue;
        }
        const std::string trimmed = TrimBlanks(value);
        try {
            TextToInteger(trimmed);
            result.intervalText = trimmed;
        } catch (const ConvertError&) {
            result.intervalText = DefaultIntervalText;
            result.errors.push_back("Error: Invalid interval \"" + value +
                                    "\" on the command line.");
        }
    }
    return result;
}

std::optional<std::string> SwitchValue(const std::vector<std::string>& arguments,
                                       const std::string& name) {
    std::optional<std::string> found;
    for (const std::string& argument : arguments) {
        std::string argumentName;
        std::string value;
        SplitSwitch(argument, argumentName, value);
        if (argumentName == name) {
            found = value;
        }
    }
    return found;
}

}  // namespace tarnix
