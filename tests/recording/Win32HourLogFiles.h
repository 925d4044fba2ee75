// The files under the hourly log on the disk, under Wine: a fresh folder made
// current, the program's own Win32 files, and faults injected around them as
// a full disk or a failing device would cause them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "common/SystemErrorText.h"
#include "recording/HourLogFiles.h"
#include "recording/Win32LogFile.h"
#include "support/TempFolder.h"

namespace tarnix::testing {

// Lets tests written against HourLogFiles run on real files. Files opened through Folder() share
// one set of fault switches by reference, so a switch also affects files that are already open,
// and those files must not outlive this object.
class Win32HourLogFiles : public HourLogFiles {
public:
    LogFolder& Folder() override { return folder_; }
    std::string Read(const std::string& name) override { return ReadFileBytes(name); }
    void Write(const std::string& name, const std::string& bytes) override {
        WriteFileBytes(name, bytes);
    }
    // Uses a second handle that shares reading and writing, so the file can be changed while the
    // log has it open. The handle closes on return.
    void Append(const std::string& name, const std::string& bytes) override {
        HeldFile other(name, FILE_SHARE_READ | FILE_SHARE_WRITE);
        other.Append(bytes);
    }
    void Truncate(const std::string& name, std::size_t size) override {
        HeldFile other(name, FILE_SHARE_READ | FILE_SHARE_WRITE);
        other.Truncate(size);
    }
    // Shares reading only, so an open that wants write access fails with error 32 until Release()
    // closes this handle.
    void Hold(const std::string& name) override {
        held_ = std::make_unique<HeldFile>(name, FILE_SHARE_READ);
    }
    void Release() override { held_.reset(); }
    std::string HeldFailure(const std::string& name) const override {
        return "Cannot open file " + name + ", error 32: " + SystemErrorText(32);
    }
    std::string Shown(const std::string& name) const override { return temp_.Path() + "\\" + name; }
    void SetWriteFault(WriteFault fault) override { faults_.write = fault; }
    void RefuseSeek(bool refuse) override { faults_.seek = refuse; }
    void RefuseRead(bool refuse) override { faults_.read = refuse; }
    void RefuseTruncate(bool refuse) override { faults_.truncate = refuse; }
    void RefuseFlush(bool refuse) override { faults_.flush = refuse; }
    int Flushes() const override { return faults_.flushes; }

private:
    // One instance serves every file of the folder, so flushes is a total across files.
    struct Faults {
        WriteFault write = WriteFault::None;
        bool seek = false;
        bool read = false;
        bool truncate = false;
        bool flush = false;
        int flushes = 0;
    };

    // The program's file, but for the faults asked for.
    class FaultyFile : public Win32LogFile {
    public:
        FaultyFile(const std::string& path, const std::string& name, Faults& faults)
            : Win32LogFile(path, name), name_(name), faults_(faults) {}

        std::int64_t SeekToEnd() override { return faults_.seek ? -1 : Win32LogFile::SeekToEnd(); }
        // Half really writes the first half, rounded down: of 17 bytes, 8 reach the file and 8 is
        // returned. Refuse leaves the file untouched.
        std::size_t Write(std::string_view bytes) override {
            switch (faults_.write) {
                case WriteFault::Half:
                    Win32LogFile::Write(bytes.substr(0, bytes.size() / 2));
                    return bytes.size() / 2;
                case WriteFault::Refuse:
                    return 0;
                case WriteFault::None:
                    break;
            }
            return Win32LogFile::Write(bytes);
        }
        // The fault is tested first, so a refused cut never reaches the real file.
        bool TruncateAt(std::int64_t size) override {
            return !faults_.truncate && Win32LogFile::TruncateAt(size);
        }
        bool Flush() override {
            // Counted before the fault is looked at, so refused flushes are included.
            ++faults_.flushes;
            return !faults_.flush && Win32LogFile::Flush();
        }
        int LastByte() override { return faults_.read ? -1 : Win32LogFile::LastByte(); }
        // Injected faults set no system error, so their text comes from MemoryLogFolder. A flush
        // fault takes precedence over a write fault; refused seeks, reads and cuts fall through to
        // the real file's text.
        std::string LastFailure() const override {
            if (faults_.flush) {
                return MemoryLogFolder::DeviceErrorFailure(name_);
            }
            if (faults_.write != WriteFault::None) {
                return MemoryLogFolder::DiskFullFailure(name_);
            }
            return Win32LogFile::LastFailure();
        }

    private:
        std::string name_;
        Faults& faults_;
    };

    class FaultyFolder : public Win32LogFolder {
    public:
        explicit FaultyFolder(Faults& faults) : faults_(faults) {}
        std::unique_ptr<LogFile> Open(const std::string& name) override {
            // The file is opened by its full path, while messages use the short name.
            return std::make_unique<FaultyFile>(PathOf(name), name, faults_);
        }

    private:
        Faults& faults_;
    };

    TempFolder temp_;  // made current before the folder takes its path
    // Declared before folder_, which keeps a reference to it, and so destroyed after it.
    Faults faults_;
    FaultyFolder folder_{faults_};
    // Declared last, so a file still held is closed before temp_ is destroyed.
    std::unique_ptr<HeldFile> held_;
};

}  // namespace tarnix::testing
