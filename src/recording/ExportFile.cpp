/*
 * Collects rows in memory and writes them in large pieces to a ".part" file, which Finish flushes,
 * closes and renames. The first failure is kept in failure_, and from then on Write and Finish
 * refuse. Unless the rename succeeded, the destructor deletes the partial file.
 */
#include "recording/ExportFile.h"

#include <utility>

#include "common/SystemErrorText.h"
#include "common/SystemPath.h"
#include "common/WideText.h"
#include "recording/Win32LogFile.h"

namespace tarnix {

namespace {

// Rows go to the disk in pieces this big: a day of one-second polls is a few
// hundred writes, not one per row.
constexpr std::size_t BufferBytes = std::size_t{1} << 20;

}  // namespace

ExportFile::ExportFile(std::string path)
    : path_(std::move(path)),
      partPath_(path_ + ".part"),
      file_(CreateFileW(SystemPath(partPath_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (!file_) {
        Failed("cannot be made");
    }
    buffer_.reserve(BufferBytes);
}

ExportFile::~ExportFile() {
    if (!named_) {
        // The file was opened without sharing, so it has to be closed before it can be deleted by
        // name.
        file_.Reset();
        DeleteFileW(SystemPath(partPath_).c_str());
    }
}

bool ExportFile::Write(std::string_view bytes) {
    if (!file_ || !failure_.empty()) {
        return false;
    }
    buffer_.append(bytes);
    // True may mean only that the bytes are buffered; a write error can show up in a later Write
    // or in Finish.
    return buffer_.size() < BufferBytes || Flush();
}

bool ExportFile::Flush() {
    DWORD error = 0;
    const bool whole = WriteAll(file_.Get(), buffer_, error) == buffer_.size();
    buffer_.clear();
    if (!whole) {
        // Failed reads the thread's last error, so the code from WriteAll is put back there. A
        // short write that gave no code is reported as a full disk.
        SetLastError(error != 0 ? error : static_cast<DWORD>(ERROR_HANDLE_DISK_FULL));
        Failed("cannot be written");
    }
    return whole;
}

bool ExportFile::Finish() {
    if (!file_ || !failure_.empty() || !Flush()) {
        return false;
    }
    if (!FlushFileBuffers(file_.Get())) {
        Failed("cannot be put on the disk");
        return false;
    }
    // Closed before the rename, which the unshared handle would block. With the handle gone, later
    // calls to Write or Finish return false.
    file_.Reset();
    if (!MoveFileExW(SystemPath(partPath_).c_str(), SystemPath(path_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Failed("cannot be given its name");
        return false;
    }
    named_ = true;
    return true;
}

void ExportFile::Failed(const char* what) {
    // Taken first, since building the message could change the last error.
    const DWORD error = GetLastError();
    failure_ = "\"" + CodePageText(path_) + "\" " + what + ": " + ErrorCodeText(error);
}

}  // namespace tarnix
