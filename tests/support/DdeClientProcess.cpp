/*
 * Starts a client process that writes its results to a temporary file, and parses that file once
 * the process is gone. Start fixes the file's path and the command line; Finish and Kill both end
 * in ReadRecords. AwaitEvent and Finish poll handles through ServeUntil while messages are served.
 * Event must have been called for a name before AwaitEvent or SetEvent takes it. The destructor
 * closes the handles and deletes the file.
 */
#include "support/DdeClientProcess.h"

#include "support/MessagePump.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tarnix {

namespace {

// Served in slices so that a condition set by a callback is seen promptly.
bool ServeUntil(const std::function<bool()>& done, HANDLE handle, DWORD timeoutMs) {
    return test::ServeMessagesUntil(done, timeoutMs, handle) && done();
}

bool IsSet(HANDLE handle) {
    return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
}

// Appends arg to a command line as one quoted argument.
void AppendArgument(std::string& commandLine, const std::string& arg) {
    if (!commandLine.empty()) {
        commandLine += ' ';
    }
    commandLine += '"';
    commandLine += arg;
    commandLine += '"';
}

// A record is a header line of kind, subject, result and size, then size raw bytes, then one
// separator byte. The size is needed because the data may itself hold newlines. For "request Item
// data 3" the newline is at 19, the data at 20 to 22, and the next record at 19 + 1 + 3 + 1 = 24.
// A last header without its newline is dropped.
std::vector<DdeRecord> ReadRecords(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    std::vector<DdeRecord> records;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            break;
        }
        std::istringstream header(text.substr(at, end - at));
        DdeRecord record;
        std::size_t size = 0;
        header >> record.kind >> record.subject >> record.result >> size;
        record.data = text.substr(end + 1, size);
        records.push_back(record);
        at = end + 1 + size + 1;
    }
    return records;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const DdeRecord& record) {
    out << record.kind << ' ' << record.subject << ' ' << record.result << " \"";
    // Taken as unsigned, so that a byte such as 0xE9 falls in the upper range and prints as \xE9
    // instead of being sign-extended.
    for (unsigned char c : record.data) {
        switch (c) {
            case '\t':
                out << "\\t";
                break;
            case '\r':
                out << "\\r";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\0':
                out << "\\0";
                break;
            case '\\':
                out << "\\\\";
                break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    out << hex;
                } else {
                    out << c;
                }
        }
    }
    return out << '"';
}

bool ServeMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    return ServeUntil(done, nullptr, timeoutMs);
}

DdeClientProcess::~DdeClientProcess() {
    if (process_.hProcess != nullptr) {
        if (!ServeUntil([&] { return IsSet(process_.hProcess); }, process_.hProcess, 5000)) {
            TerminateProcess(process_.hProcess, 1);
            // Termination is only requested by the call above, so the end is awaited before the
            // output file is deleted below.
            WaitForSingleObject(process_.hProcess, 5000);
        }
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    for (auto& [name, event] : events_) {
        CloseHandle(event.second);
    }
    if (!outputPath_.empty()) {
        DeleteFileA(outputPath_.c_str());
    }
}

std::string DdeClientProcess::Event(const std::string& name) {
    auto it = events_.find(name);
    if (it == events_.end()) {
        static int serial = 0;
        const std::string full = "TarnixDdeTest-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(++serial) + "-" + name;
        // Manual reset, initially unset: IsSet looks at an event several times during one wait,
        // and an auto-reset event would be consumed by the first look.
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, full.c_str());
        it = events_.emplace(name, std::make_pair(full, event)).first;
    }
    return it->second.first;
}

bool DdeClientProcess::Start(const std::vector<std::string>& steps) {
    char directory[MAX_PATH];
    char path[MAX_PATH];
    if (GetTempPathA(sizeof directory, directory) == 0 ||
        GetTempFileNameA(directory, "dde", 0, path) == 0) {
        return false;
    }
    // Set before the process is created, so that the destructor deletes the temporary file even
    // when the start fails.
    outputPath_ = path;
    std::string commandLine;
    AppendArgument(commandLine, TARNIX_DDE_CLIENT);
    AppendArgument(commandLine, outputPath_);
    for (const std::string& step : steps) {
        AppendArgument(commandLine, step);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process_) != FALSE;
}

bool DdeClientProcess::AwaitEvent(const std::string& name, DWORD timeoutMs) {
    HANDLE event = events_.at(name).second;
    HANDLE process = process_.hProcess;
    // The client's end also stops the wait, to save sitting out the timeout. The event is
    // therefore checked again: a client that ended without setting it gives false.
    return ServeUntil([&] { return IsSet(event) || IsSet(process); }, event, timeoutMs) &&
           IsSet(event);
}

void DdeClientProcess::SetEvent(const std::string& name) {
    ::SetEvent(events_.at(name).second);
}

std::vector<DdeRecord> DdeClientProcess::Kill() {
    if (process_.hProcess == nullptr) {
        return {};
    }
    TerminateProcess(process_.hProcess, 1);
    // The records are read only after the process has ended, when it can write no more.
    WaitForSingleObject(process_.hProcess, 30000);
    return ReadRecords(outputPath_);
}

std::vector<DdeRecord> DdeClientProcess::Finish(DWORD timeoutMs) {
    if (process_.hProcess == nullptr ||
        !ServeUntil([&] { return IsSet(process_.hProcess); }, process_.hProcess, timeoutMs)) {
        // A timeout is reported as a record, so a comparison with the expected records shows it.
        // The process keeps running until Kill or the destructor.
        return {{"client", "-", "did not finish", ""}};
    }
    return ReadRecords(outputPath_);
}

}  // namespace tarnix
