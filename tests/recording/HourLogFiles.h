// The files under the hourly log, as its case table sees them: the folder the
// log writes in, and what another program, a full disk or a failing device
// does to them. One implementation keeps them in memory (natively and under
// the sanitizers), the other on the disk under Wine, so that every case runs
// over both.
#pragma once

#include <memory>
#include <string>

#include "recording/LogFile.h"
#include "support/MemoryLogFolder.h"

namespace tarnix::testing {

class HourLogFiles {
public:
    // How the next writes fare: whole, cut to half their bytes, or refused.
    using WriteFault = MemoryLogFolder::WriteFault;

    virtual ~HourLogFiles() = default;

    // The folder to make the log over.
    virtual LogFolder& Folder() = 0;

    // A file's bytes; "<missing>" for none.
    virtual std::string Read(const std::string& name) = 0;
    // Another program makes the file hold bytes, appends to it, or cuts it.
    virtual void Write(const std::string& name, const std::string& bytes) = 0;
    virtual void Append(const std::string& name, const std::string& bytes) = 0;
    virtual void Truncate(const std::string& name, std::size_t size) = 0;
    // Another program holds the file open (made empty when missing) and lets
    // nobody else write it, until released.
    virtual void Hold(const std::string& name) = 0;
    virtual void Release() = 0;
    // What an opening of a held file raises.
    virtual std::string HeldFailure(const std::string& name) const = 0;
    // The full path the user is shown for name.
    virtual std::string Shown(const std::string& name) const = 0;

    // Faults of the files opened through Folder, from now on.
    virtual void SetWriteFault(WriteFault fault) = 0;
    virtual void RefuseSeek(bool refuse) = 0;
    virtual void RefuseRead(bool refuse) = 0;
    virtual void RefuseTruncate(bool refuse) = 0;
    virtual void RefuseFlush(bool refuse) = 0;
    // Flushes asked for, of every file.
    virtual int Flushes() const = 0;
};

// The files in memory.
class MemoryHourLogFiles : public HourLogFiles {
public:
    LogFolder& Folder() override { return folder_; }
    std::string Read(const std::string& name) override {
        return folder_.Exists(name) ? folder_.files[name] : "<missing>";
    }
    void Write(const std::string& name, const std::string& bytes) override {
        folder_.files[name] = bytes;
    }
    void Append(const std::string& name, const std::string& bytes) override {
        folder_.files[name] += bytes;
    }
    void Truncate(const std::string& name, std::size_t size) override {
        folder_.files[name].resize(size);
    }
    void Hold(const std::string& name) override {
        folder_.files[name];
        folder_.held.insert(name);
    }
    void Release() override { folder_.held.clear(); }
    std::string HeldFailure(const std::string& name) const override {
        return MemoryLogFolder::HeldFailure(name);
    }
    std::string Shown(const std::string& name) const override { return folder_.PathOf(name); }
    void SetWriteFault(WriteFault fault) override { folder_.writeFault = fault; }
    void RefuseSeek(bool refuse) override { folder_.refuseSeek = refuse; }
    void RefuseRead(bool refuse) override { folder_.refuseRead = refuse; }
    void RefuseTruncate(bool refuse) override { folder_.refuseTruncate = refuse; }
    void RefuseFlush(bool refuse) override { folder_.refuseFlush = refuse; }
    int Flushes() const override { return folder_.flushes; }

private:
    MemoryLogFolder folder_;
};

}  // namespace tarnix::testing
