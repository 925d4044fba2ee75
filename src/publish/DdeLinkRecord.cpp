#include "publish/DdeLinkRecord.h"

namespace tarnix {

std::string DdeLinkRecord(std::string_view service, std::string_view topic, std::string_view item) {
    std::string record;
    for (std::string_view part : {service, topic, item}) {
        record.append(part);
        record += '\0';
    }
    return record;
}

std::string DdeClipboardText(std::string_view itemText) {
    std::string text(itemText);
    text += '\0';
    return text;
}

}  // namespace tarnix
