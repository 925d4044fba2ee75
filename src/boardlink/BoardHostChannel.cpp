#include "boardlink/BoardHostChannel.h"

#include <cstdint>
#include <cstdlib>

namespace tarnix {

namespace {

std::string Number(HANDLE handle) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}

}  // namespace

std::string HandlesArgument(const BoardHostHandles& handles) {
    return Number(handles.memory) + " " + Number(handles.requestReady) + " " +
           Number(handles.replyReady) + " " + Number(handles.program);
}

std::optional<BoardHostHandles> HandlesFromArgument(const char* argument) {
    HANDLE values[4] = {};
    const char* at = argument;
    for (HANDLE& value : values) {
        char* end = nullptr;
        const unsigned long long number = std::strtoull(at, &end, 10);
        if (end == at || number == 0) {
            return std::nullopt;
        }
        value = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(number));
        at = end;
    }
    return BoardHostHandles{values[0], values[1], values[2], values[3]};
}

}  // namespace tarnix
