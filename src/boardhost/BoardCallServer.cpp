#include "boardhost/BoardCallServer.h"

namespace tarnix {

void BoardCallServer::Report(const std::string& line) {
    loadReport_ += (loadReport_.empty() ? "" : " ") + line;
}

BoardReply BoardCallServer::Answer(const BoardRequest& request, BoardLibrary& library) {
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
            reply.result = library.RescanBoards();
            break;
        case BoardCall::PickBoard:
            reply.result = static_cast<std::uint32_t>(library.PickBoard(request.index));
            break;
        case BoardCall::WriteAdcSetup:
            reply.result = library.WriteSetup(request.index, request.config);
            break;
        case BoardCall::ReadAdcScan:
            reply.words = request.words;
            reply.result = library.ReadScan(request.index, reply.words);
            break;
        case BoardCall::ReleaseBoard:
            reply.result = library.ReleaseBoard(request.index);
            break;
    }
    return reply;
}

}  // namespace tarnix
