// A file opened for reading as Tarnix opens every file it reads back: shared
// for reading, writing and deleting, so that whoever writes it (Tarnix's own
// hourly log, a spreadsheet saving the channel file over itself) is neither
// held up nor refused while Tarnix reads. Read in pieces of the caller's size.
#pragma once

#include <cstddef>
#include <string>

namespace tarnix {

class SharedFileReader {
public:
    explicit SharedFileReader(const std::string& path);
    ~SharedFileReader();

    SharedFileReader(const SharedFileReader&) = delete;
    SharedFileReader& operator=(const SharedFileReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // Not opened because there is no such file (or folder on its path).
    bool Missing() const { return missing_; }
    // Why it was not opened, in the C library's words: "Permission denied".
    const std::string& WhyNot() const { return whyNot_; }

    // Up to size bytes into the buffer; 0 at the end of the file, or when the
    // read failed (Failed() then).
    std::size_t Read(char* buffer, std::size_t size);
    bool Failed() const { return failed_; }

private:
    // The system's handle of the open file.
    void* file_ = nullptr;
    bool missing_ = false;
    std::string whyNot_;
    bool failed_ = false;
};

}  // namespace tarnix
