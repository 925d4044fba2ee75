// A log folder in memory for the hourly log's native tests: files are byte
// strings, another program's appends and cuts are edits of them, and a test
// can make an opening fail, writes fall short or flushes fail, as a held file,
// a full disk or a failing device would.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "recording/LogFile.h"

namespace tarnix::testing {

class MemoryLogFolder : public LogFolder {
public:
    // How the next writes fare: whole, cut to half their bytes, or refused.
    enum class WriteFault { None, Half, Refuse };

    std::map<std::string, std::string> files;
    // Files another program holds: opening one fails with HeldFailure.
    std::set<std::string> held;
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

    // The FileOpenError message of opening a held file, and the failures a
    // write that fell short and a failed flush leave.
    static std::string HeldFailure(const std::string& name) {
        return "Cannot open file " + name + ", error 32: in use";
    }
    static std::string DiskFullFailure(const std::string& name) {
        return "Cannot write to file " + name + ", error 112: disk full";
    }
    static std::string DeviceErrorFailure(const std::string& name) {
        return "Cannot flush file " + name + " to the disk, error 1117: device error";
    }
};

}  // namespace tarnix::testing
