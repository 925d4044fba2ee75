#include "publish/DdeNames.h"

namespace tarnix {

std::string DdeServiceNameOf(std::string_view text) {
    const std::size_t slash = text.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    return std::string(name);
}

}  // namespace tarnix
