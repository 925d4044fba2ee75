// The board host's side of the channel, free of it: makes the board call a
// request asks for on the library and builds the reply.
#pragma once

#include <string>

#include "board/BoardLibrary.h"
#include "boardlink/BoardHostProtocol.h"
#include "common/Reporter.h"

namespace tarnix {

class BoardCallServer : public Reporter {
public:
    // What the library says while it loads (why it cannot be used) goes into
    // Load's reply; the host hands the server to the library as its reporter.
    void Report(const std::string& line) override;

    BoardReply Answer(const BoardRequest& request, BoardLibrary& library);

private:
    std::string loadReport_;
};

}  // namespace tarnix
