// Where an export's bytes go, and the file that takes them: named only once
// the export is whole (ExportFile on Windows).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tarnix {

class ExportSink {
public:
    virtual ~ExportSink() = default;
    // Appends bytes; false when they could not be written, which ends the
    // export.
    virtual bool Write(std::string_view bytes) = 0;
};

class ExportTarget : public ExportSink {
public:
    // Puts what was written on the disk under the name asked for; false when
    // any of it failed.
    virtual bool Finish() = 0;
    // Why the file could not be made, written or named; empty when it was.
    virtual const std::string& Failure() const = 0;
};

// Makes the target for a path (UTF-8); raises on nothing: a target that
// cannot be made says so in Failure and refuses every Write.
using OpenExportTarget = std::function<std::unique_ptr<ExportTarget>(const std::string& path)>;

}  // namespace tarnix
