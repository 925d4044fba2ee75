// What the DDE server tests expect of the test client's records, and a client
// run to its end.
#pragma once

#include <string>
#include <vector>

#include "support/DdeClientProcess.h"

namespace tarnix::testing {

using Records = std::vector<DdeRecord>;

inline DdeRecord Ok(const std::string& kind, const std::string& subject) {
    return {kind, subject, "ok", ""};
}
inline DdeRecord Refused(const std::string& kind, const std::string& subject) {
    return {kind, subject, "refused", ""};
}
inline DdeRecord Data(const std::string& kind, const std::string& subject,
                      const std::string& bytes) {
    return {kind, subject, "data", bytes};
}
inline DdeRecord NoData(const std::string& subject) {
    return {"advise", subject, "nodata", ""};
}

// The bytes of a CF_UNICODETEXT transfer of an ASCII text: each character and
// a zero byte, then the NUL of two bytes.
inline std::string Utf16(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes + std::string(2, '\0');
}

// Runs a client with these steps to its end, serving the server meanwhile.
inline Records RunClient(const std::vector<std::string>& steps) {
    DdeClientProcess client;
    if (!client.Start(steps)) {
        return {{"client", "-", "not started", ""}};
    }
    return client.Finish();
}

}  // namespace tarnix::testing
