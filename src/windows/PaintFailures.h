// A window's paints that fail: a paint comes with every poll and with every
// uncovering, and a drawing surface that cannot be had (the system out of
// graphics resources) fails each of them. The first failure is said, and the
// first paint that works again, never each paint in between.
#pragma once

#include <string>
#include <utility>

#include "common/Incident.h"
#include "common/Reporter.h"

namespace tarnix {

class PaintFailures {
public:
    // what names the drawing in the lines: "chart" gives "Cannot draw the
    // chart: …". The reporter must outlive this.
    PaintFailures(Reporter& reporter, std::string what)
        : what_(std::move(what)), failures_(reporter) {}

    void Failed(const std::string& reason);
    void Painted();

private:
    std::string what_;
    Incident failures_;
};

}  // namespace tarnix
