// The advise links the DDE server's conversations hold, and how fast each may
// be sent data. A client may ask to acknowledge every update of a link; DDE
// then has the server send nothing more on that link until the acknowledgement
// has come, and the newest value when it comes. So a client that never
// acknowledges is sent one update in all, not one per poll, and holds nothing
// of the server's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "publish/DdeTopics.h"

namespace tarnix {

// A conversation as the server names it (its own window's handle).
using DdeConversationId = std::uintptr_t;

struct DdeLink {
    DdeConversationId conversation = 0;
    DdeItem item{DdeTopic::PTData, DdeItem::Kind::Live};
    unsigned format = 0;
    // A warm link is told that the item changed, without the data.
    bool warm = false;
    // The client acknowledges each update (hot links only: a warm notice
    // carries nothing to acknowledge).
    bool acknowledges = false;
    bool awaitingAck = false;
    // The item changed while the acknowledgement was awaited.
    bool behind = false;
    // The update awaiting its acknowledgement, where the sender must free it
    // should the client refuse it (an opaque handle of the Win32 side).
    std::uintptr_t unacknowledgedData = 0;
};

class DdeLinkTable {
public:
    // Starts a link, or changes the flags of the conversation's link on the
    // same item and format: DDE keeps one of each.
    void Start(DdeConversationId conversation, const DdeItem& item, unsigned format, bool warm,
               bool acknowledges);

    // Ends the conversation's links on item (on every item when none is given)
    // in format (in every format when 0). False when there was no such link.
    bool Stop(DdeConversationId conversation, const std::optional<DdeItem>& item, unsigned format);

    // Ends every link of a conversation that has ended.
    void Forget(DdeConversationId conversation);

    // The links to update now that the items for which changed holds have
    // changed, in the order they were started. A link awaiting an
    // acknowledgement is not among them but marked behind; a link that
    // acknowledges is marked awaiting.
    std::vector<DdeLink> Due(const std::function<bool(const DdeItem&)>& changed);

    struct Acknowledgement {
        DdeLink link;  // as it was when the acknowledgement came
        bool resend;   // it fell behind and is due the newest value now
    };
    // An acknowledgement of an update of the item named itemName (without
    // regard to case) came from conversation: the oldest link it can answer,
    // now no longer awaiting, or awaiting again when it is due the newest
    // value. Nothing when no link of the conversation awaits one.
    std::optional<Acknowledgement> Acknowledged(DdeConversationId conversation,
                                                std::string_view itemName);

    // Keeps the handle of an update sent on the conversation's link on item in
    // format until that update is acknowledged.
    void KeepUnacknowledged(DdeConversationId conversation, const DdeItem& item, unsigned format,
                            std::uintptr_t data);

    std::size_t Size() const { return links_.size(); }

private:
    std::vector<DdeLink>::iterator Find(DdeConversationId conversation, const DdeItem& item,
                                        unsigned format);

    std::vector<DdeLink> links_;
};

}  // namespace tarnix
