/*
 * Gathers ended conversations by client thread until TakeLines turns them into one line per client
 * and empties the list.
 */
#include "publish/DdeUnsendableClients.h"

#include <algorithm>

namespace tarnix {

void DdeUnsendableClients::Ended(std::uint32_t clientThread, std::string_view topic,
                                 std::string_view errorText) {
    // A linear search over a vector keeps clients in the order they first failed.
    auto it = std::find_if(clients_.begin(), clients_.end(), [clientThread](const auto& entry) {
        return entry.first == clientThread;
    });
    if (it == clients_.end()) {
        // The count starts at 0 because the increment below serves new and known clients alike.
        // Later topics and errors of a known client are dropped.
        clients_.push_back({clientThread, Client{std::string(topic), std::string(errorText), 0}});
        it = clients_.end() - 1;
    }
    ++it->second.conversations;
}

std::vector<std::string> DdeUnsendableClients::TakeLines() {
    std::vector<std::string> lines;
    for (const auto& [thread, client] : clients_) {
        lines.push_back(client.conversations == 1
                            ? "Ended the DDE conversation on " + client.firstTopic +
                                  ": its client cannot be sent messages, " + client.errorText + "."
                            : "Ended " + std::to_string(client.conversations) +
                                  " DDE conversations of a client that cannot be sent messages, " +
                                  client.errorText + ".");
    }
    clients_.clear();
    return lines;
}

}  // namespace tarnix
