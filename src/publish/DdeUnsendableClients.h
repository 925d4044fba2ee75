// Conversations the server ended because their client could not be sent a
// message, gathered by client: a client whose queue is full, or an answer the
// server cannot make, fails every conversation of that client in the same
// publication, and the event log must get one line for it however many
// conversations it had.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnix {

class DdeUnsendableClients {
public:
    // A conversation on topic of the client whose window's thread is
    // clientThread was ended; errorText says why its message could not go.
    void Ended(std::uint32_t clientThread, std::string_view topic, std::string_view errorText);

    // One line for each client with a conversation ended since the last call,
    // in the order of their first, with the reason of that first; forgets them.
    std::vector<std::string> TakeLines();

private:
    struct Client {
        std::string firstTopic;
        std::string errorText;
        int conversations = 0;
    };
    std::vector<std::pair<std::uint32_t, Client>> clients_;
};

}  // namespace tarnix
