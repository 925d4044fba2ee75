// The board host's side of the channel, free of it: makes the board call a
// request asks for on the library and builds the reply. The library gets
// copies of the block and ample room for the scan, so that one that writes
// past them spoils nothing the host answers with.
#pragma once

#include <string>
#include <vector>

#include "common/Reporter.h"
#include "boardlink/BoardHostProtocol.h"
#include "board/ZelkorLibrary.h"

namespace tarnix {

class BoardCallServer : public Reporter {
public:
    BoardCallServer();

    // What the library says while it loads (why it cannot be used) goes into
    // Load's reply; the host hands the server to the library as its reporter.
    void Report(const std::string& line) override;

    BoardReply Answer(const BoardRequest& request, ZelkorLibrary& library);

private:
    std::string loadReport_;
    std::vector<std::uint8_t> configBuffer_;
    std::vector<std::uint16_t> scanBuffer_;
};

}  // namespace tarnix
