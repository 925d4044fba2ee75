/*
 * Implements log files as handles onto the byte strings in a MemoryLogFolder. A handle keeps the
 * folder, a name and its own position but no bytes, so a test's edits to files show at once
 * through a handle already open. The folder's fault switches are read on each call and can be
 * changed between calls; the folder must outlive its handles.
 */
#include "support/MemoryLogFolder.h"

namespace tarnix::testing {

namespace {

class MemoryLogFile : public LogFile {
public:
    MemoryLogFile(MemoryLogFolder& folder, std::string name, bool existed)
        : folder_(folder), name_(std::move(name)), existed_(existed) {}

    bool Existed() const override { return existed_; }

    std::int64_t SeekToEnd() override {
        if (folder_.refuseSeek) {
            return -1;
        }
        position_ = Bytes().size();
        return static_cast<std::int64_t>(position_);
    }

    std::int64_t Position() override { return static_cast<std::int64_t>(position_); }

    std::size_t Write(std::string_view bytes) override {
        std::size_t count = bytes.size();
        // Half rounds down: 5 bytes become 2, and a single byte becomes none.
        if (folder_.writeFault == MemoryLogFolder::WriteFault::Half) {
            count /= 2;
        } else if (folder_.writeFault == MemoryLogFolder::WriteFault::Refuse) {
            count = 0;
        }
        if (count < bytes.size()) {
            lastFailure_ = MemoryLogFolder::DiskFullFailure(name_);
        }
        std::string& file = Bytes();
        // The file may have been cut below position_ since the last write. Growing it first keeps
        // replace within range: cut from 10 bytes to 4, a write of 3 at position 10 gives 13
        // bytes, with zeros in the gap.
        if (file.size() < position_ + count) {
            file.resize(position_ + count);
        }
        file.replace(position_, count, bytes.substr(0, count));
        position_ += count;
        return count;
    }

    bool TruncateAt(std::int64_t size) override {
        if (folder_.refuseTruncate) {
            return false;
        }
        Bytes().resize(static_cast<std::size_t>(size));
        position_ = static_cast<std::size_t>(size);
        return true;
    }

    bool Flush() override {
        ++folder_.flushes;
        if (folder_.refuseFlush) {
            lastFailure_ = MemoryLogFolder::DeviceErrorFailure(name_);
            return false;
        }
        return true;
    }

    int LastByte() override {
        const std::string& bytes = Bytes();
        if (bytes.empty() || folder_.refuseRead) {
            return -1;
        }
        // The cast keeps a last byte of 0xFF at 255, apart from the -1 of an empty file.
        return static_cast<unsigned char>(bytes.back());
    }

    std::string LastFailure() const override { return lastFailure_; }

private:
    std::string& Bytes() { return folder_.files[name_]; }

    MemoryLogFolder& folder_;
    std::string name_;
    bool existed_;
    std::size_t position_ = 0;
    std::string lastFailure_;
};

}  // namespace

std::unique_ptr<LogFile> MemoryLogFolder::Open(const std::string& name) {
    if (held.count(name) != 0) {
        throw FileOpenError(HeldFailure(name));
    }
    // Asked before the next line, which creates the entry.
    const bool existed = Exists(name);
    files[name];
    return std::make_unique<MemoryLogFile>(*this, name, existed);
}

}  // namespace tarnix::testing
