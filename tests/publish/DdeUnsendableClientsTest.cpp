#include "publish/DdeUnsendableClients.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

using Lines = std::vector<std::string>;

// A hung client with fifty conversations fails all of them in one
// publication: one line for it, one for a client with a single conversation,
// in the order they failed, and nothing more until the next failures.
TEST(DdeUnsendableClients, EachClientIsOneLineHoweverManyConversationsItHad) {
    DdeUnsendableClients clients;
    clients.Ended(7, "Readings", "error 1816");
    clients.Ended(9, "PTData", "error 8");
    for (int k = 1; k < 50; ++k) {
        clients.Ended(7, k % 2 == 0 ? "PTData" : "Readings", k == 1 ? "error 8" : "error 1816");
    }
    EXPECT_EQ(clients.TakeLines(),
              (Lines{"Ended 50 DDE conversations of a client that cannot be sent messages, "
                     "error 1816.",
                     "Ended the DDE conversation on PTData: its client cannot be sent messages, "
                     "error 8."}));
    EXPECT_TRUE(clients.TakeLines().empty());
    clients.Ended(7, "PTData", "error 1816");
    EXPECT_EQ(clients.TakeLines(),
              (Lines{"Ended the DDE conversation on PTData: its client cannot be sent messages, "
                     "error 1816."}));
}

}  // namespace
}  // namespace tarnix
