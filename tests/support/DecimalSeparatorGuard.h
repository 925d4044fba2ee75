// Sets the decimal symbol for one test and puts the previous one back however
// the test ends, so that a failing assertion cannot leak a comma into the next.
#pragma once

#include "measurement/FormatReading.h"

namespace tarnix::testing {

class DecimalSeparatorGuard {
public:
    explicit DecimalSeparatorGuard(char separator) : saved_(DecimalSeparator()) {
        SetDecimalSeparator(separator);
    }
    ~DecimalSeparatorGuard() { SetDecimalSeparator(saved_); }

    DecimalSeparatorGuard(const DecimalSeparatorGuard&) = delete;
    DecimalSeparatorGuard& operator=(const DecimalSeparatorGuard&) = delete;

private:
    char saved_;
};

}  // namespace tarnix::testing
