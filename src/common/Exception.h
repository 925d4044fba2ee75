// The program's exception base: a message plus the name of the exception's
// class, so that a status text such as "EFOpenError=Cannot open file ..." can be
// built from the two without RTTI name mangling getting in the way.
#pragma once

#include <stdexcept>
#include <string>

namespace tarnix {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, const char* className = "Exception")
        : std::runtime_error(message), className_(className) {}

    const std::string& ClassName() const { return className_; }
    std::string Message() const { return what(); }

    // "ClassName=Message", the form status texts show a failure in.
    std::string StatusText() const { return className_ + "=" + what(); }

private:
    std::string className_;
};

// A text that is not a number where one is required (the poll interval).
class ConvertError : public Exception {
public:
    explicit ConvertError(const std::string& message) : Exception(message, "EConvertError") {}
};

}  // namespace tarnix
