#include "publish/DdeLinkTable.h"

#include <algorithm>

namespace tarnix {

std::vector<DdeLink>::iterator DdeLinkTable::Find(DdeConversationId conversation,
                                                  const DdeItem& item, unsigned format) {
    return std::find_if(links_.begin(), links_.end(), [&](const DdeLink& link) {
        return link.conversation == conversation && link.item == item && link.format == format;
    });
}

void DdeLinkTable::Start(DdeConversationId conversation, const DdeItem& item, unsigned format,
                         bool warm, bool acknowledges) {
    auto it = Find(conversation, item, format);
    if (it == links_.end()) {
        DdeLink link;
        link.conversation = conversation;
        link.item = item;
        link.format = format;
        it = links_.insert(links_.end(), link);
    }
    it->warm = warm;
    it->acknowledges = acknowledges && !warm;
}

bool DdeLinkTable::Stop(DdeConversationId conversation, const std::optional<DdeItem>& item,
                        unsigned format) {
    return std::erase_if(links_, [&](const DdeLink& link) {
               return link.conversation == conversation && (!item || link.item == *item) &&
                      (format == 0 || link.format == format);
           }) != 0;
}

void DdeLinkTable::Forget(DdeConversationId conversation) {
    std::erase_if(links_, [&](const DdeLink& link) { return link.conversation == conversation; });
}

std::vector<DdeLink> DdeLinkTable::Due(const std::function<bool(const DdeItem&)>& changed) {
    std::vector<DdeLink> due;
    for (DdeLink& link : links_) {
        if (!changed(link.item)) {
            continue;
        }
        if (link.awaitingAck) {
            link.behind = true;
            continue;
        }
        link.awaitingAck = link.acknowledges;
        due.push_back(link);
    }
    return due;
}

std::optional<DdeLinkTable::Acknowledgement> DdeLinkTable::Acknowledged(
    DdeConversationId conversation, std::string_view itemName) {
    const auto it = std::find_if(links_.begin(), links_.end(), [&](const DdeLink& link) {
        return link.conversation == conversation && link.awaitingAck &&
               SameDdeName(NameOf(link.item), itemName);
    });
    if (it == links_.end()) {
        return std::nullopt;
    }
    Acknowledgement answer{*it, it->behind};
    it->awaitingAck = it->behind;
    it->behind = false;
    it->unacknowledgedData = 0;
    return answer;
}

void DdeLinkTable::KeepUnacknowledged(DdeConversationId conversation, const DdeItem& item,
                                      unsigned format, std::uintptr_t data) {
    const auto it = Find(conversation, item, format);
    if (it != links_.end()) {
        it->unacknowledgedData = data;
    }
}

}  // namespace tarnix
