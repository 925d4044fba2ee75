// Runs the test suite's DDE client program (dde_client) as a process of its
// own, while this thread keeps serving its messages so that a DDE server living
// on it can answer; reads back what the client received.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tarnix {

// One result the client wrote: a transaction or an advise it received.
struct DdeRecord {
    std::string kind;     // "connect", "request", "hot", "advise", ...
    std::string subject;  // item name, or "SERVICE:TOPIC"
    std::string result;   // "ok", "refused", "data", "nodata", "timeout", ...
    std::string data;     // the bytes received, NULs included

    bool operator==(const DdeRecord&) const = default;
};

// Shows the data with TAB, CR, LF, NUL and bytes outside ASCII escaped.
std::ostream& operator<<(std::ostream& out, const DdeRecord& record);

// Serves this thread's messages until done() holds; false if it does not hold
// within timeoutMs.
bool ServeMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000);

class DdeClientProcess {
public:
    DdeClientProcess() = default;
    // A client still running is waited for briefly, then ended.
    ~DdeClientProcess();
    DdeClientProcess(const DdeClientProcess&) = delete;
    DdeClientProcess& operator=(const DdeClientProcess&) = delete;

    // The system-wide name of a named event for the client's signal and await
    // steps; created on first use, so it exists before the client starts.
    std::string Event(const std::string& name);

    // Starts the client with these steps. False if it cannot be started.
    bool Start(const std::vector<std::string>& steps);

    // Serves messages until the client sets the event, or the client ends.
    bool AwaitEvent(const std::string& name, DWORD timeoutMs = 30000);
    void SetEvent(const std::string& name);

    // Ends the client at once, as a crash or the task manager would: it
    // terminates none of its conversations. Returns the records it wrote.
    std::vector<DdeRecord> Kill();

    // Serves messages until the client has ended, and returns its records.
    std::vector<DdeRecord> Finish(DWORD timeoutMs = 60000);

private:
    std::map<std::string, std::pair<std::string, HANDLE>> events_;
    PROCESS_INFORMATION process_{};
    std::string outputPath_;
};

}  // namespace tarnix
