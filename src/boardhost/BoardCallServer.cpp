#include "boardhost/BoardCallServer.h"

#include <algorithm>

#include "board/BoardControl.h"

namespace tarnix {

namespace {

// Room behind the 21 bytes for a library that writes past the block.
constexpr std::size_t ConfigBufferBytes = 4096;

}  // namespace

BoardCallServer::BoardCallServer()
    : configBuffer_(ConfigBufferBytes), scanBuffer_(ScanBufferWords) {}

void BoardCallServer::Report(const std::string& line) {
    loadReport_ += (loadReport_.empty() ? "" : " ") + line;
}

BoardReply BoardCallServer::Answer(const BoardRequest& request, ZelkorLibrary& library) {
    BoardReply reply;
    reply.sequence = request.sequence;
    reply.call = request.call;
    switch (request.call) {
        case BoardCall::Load:
            loadReport_.clear();
            reply.result = library.Load() ? 1 : 0;
            reply.text = loadReport_.substr(0, ReplyTextLimit);
            break;
        case BoardCall::RescanBoards:
            reply.result = library.Zelkor_RescanBoards();
            break;
        case BoardCall::PickBoard:
            reply.result = static_cast<std::uint32_t>(library.Zelkor_PickBoard(request.index));
            break;
        case BoardCall::WriteAdcSetup: {
            std::copy(request.config.begin(), request.config.end(), configBuffer_.begin());
            std::uint32_t size = ConfigBlockSize;
            reply.result = library.Zelkor_WriteAdcSetup(request.index, configBuffer_.data(), &size);
            break;
        }
        case BoardCall::ReadAdcScan:
            std::copy(request.words.begin(), request.words.end(), scanBuffer_.begin());
            reply.result = library.Zelkor_ReadAdcScan(request.index, scanBuffer_.data());
            std::copy_n(scanBuffer_.begin(), ScanWordCount, reply.words.begin());
            break;
        case BoardCall::ReleaseBoard:
            reply.result = library.Zelkor_ReleaseBoard(request.index);
            break;
    }
    return reply;
}

}  // namespace tarnix
