// The simulated board's trace file: every call appends one line to the file
// ZELKOR_SIM_TRACE names, so a test or a demo can see what the program asked.
#pragma once

#include <string>

namespace tarnix::sim {

// Appends line and a CR LF to the file at path, creating it if needed. The
// file is opened and closed for each line, so nothing is lost if the host
// stops; a file that cannot be written is skipped without a word, as the board
// has nowhere else to report.
void AppendTraceLine(const std::string& path, const std::string& line);

}  // namespace tarnix::sim
