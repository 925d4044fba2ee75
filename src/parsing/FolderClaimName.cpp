#include "parsing/FolderClaimName.h"

#include <cstdint>
#include <cstdio>

namespace tarnix {

namespace {

// FNV-1a, 64 bits: the same folder gives the same hash in every program.
std::uint64_t Hash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::string FolderClaimName(std::string_view kind, std::string_view folder) {
    std::string path(folder);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::string name = std::string(kind) + path;
    if (name.size() <= MaxKernelObjectName) {
        return name;
    }
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx ", static_cast<unsigned long long>(Hash(folder)));
    const std::string start = std::string(kind) + hash;
    return start + path.substr(path.size() - (MaxKernelObjectName - start.size()));
}

}  // namespace tarnix
