// How a part of the program tells the user about an operational problem: one
// line of text. Every part that reports is handed a Reporter when it is made;
// the event log implements it, tests collect the lines.
#pragma once

#include <string>

namespace tarnix {

class Reporter {
public:
    virtual ~Reporter() = default;

    // One whole line, as the user is to read it.
    virtual void Report(const std::string& line) = 0;
};

}  // namespace tarnix
