// A log folder in memory for the hourly log's native tests: files are byte
// strings, another program's appends and cuts are edits of them, and a test
// can make an opening fail, writes fall short or flushes fail, as a held file,
// a full disk or a failing device would.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "recording/LogFile.h"

namespace tarnix::testing {

class MemoryLogFolder : public LogFolder {
public:
    // How the next writes fare: whole, cut to half their bytes, or refused.
    enum class WriteFault { None, Half, Refuse };

    std::map<std::string, std::string> files;
    // Set: every opening fails with this FileOpenError message.
    std::optional<std::string> openFailure;
    WriteFault writeFault = WriteFault::None;
    // Set: a seek to the end is refused.
    bool refuseSeek = false;
    // Set: cutting a file short, flushing it or reading its last byte is refused.
    bool refuseTruncate = false;
    bool refuseFlush = false;
    bool refuseRead = false;
    // Flushes asked for, of every file.
    int flushes = 0;

    std::unique_ptr<LogFile> Open(const std::string& name) override;
    void Remove(const std::string& name) override { files.erase(name); }
    std::string PathOf(const std::string& name) const override { return "C:\\Logs\\" + name; }

    bool Exists(const std::string& name) const { return files.count(name) != 0; }
};

}  // namespace tarnix::testing
