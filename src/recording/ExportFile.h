// Where an export goes on Windows: a file written under a temporary name
// beside the one asked for ("Saturday.csv.part") and given that name only once
// it is whole and on the disk, so that an export cancelled, failed or cut by a
// power cut never leaves half a file under the name the user chose.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "common/KernelHandle.h"
#include "recording/ExportTarget.h"

namespace tarnix {

class ExportFile : public ExportTarget {
public:
    // Creates the temporary file (replacing one a failed export left).
    explicit ExportFile(std::string path);
    // Removes the temporary file unless Finish gave it its name.
    ~ExportFile() override;

    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    bool Opened() const { return static_cast<bool>(file_); }
    bool Write(std::string_view bytes) override;
    // Writes what is buffered, puts the file on the disk and gives it its
    // name, replacing a file of that name; false when any of it failed.
    bool Finish() override;
    // Why the file could not be made, written or named: "error 112: …".
    const std::string& Failure() const override { return failure_; }

private:
    bool Flush();
    void Failed(const char* what);

    std::string path_;
    std::string partPath_;
    KernelHandle file_;
    std::string buffer_;
    std::string failure_;
    bool named_ = false;
};

}  // namespace tarnix
