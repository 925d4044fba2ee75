/*
 * Adds trace lines to a file; an empty path turns tracing off.
 */
#include "SimTrace.h"

#include <cstdio>

namespace tarnix::sim {

void AppendTraceLine(const std::string& path, const std::string& line) {
    if (path.empty()) {
        return;
    }
    // Binary mode keeps CR LF from becoming CR CR LF.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        return;
    }
    const std::string text = line + "\r\n";
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

}  // namespace tarnix::sim
