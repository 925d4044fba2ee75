#include "common/PathIn.h"

namespace tarnix {

std::string PathIn(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/' && path.back() != '\\') {
        path += folder.find('\\') != std::string_view::npos ? '\\' : '/';
    }
    path += name;
    return path;
}

}  // namespace tarnix
