// The opening for the native builds, where files are never locked.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/SharedFileReader.h"

namespace tarnix {

SharedFileReader::SharedFileReader(const std::string& path) {
    errno = 0;
    std::FILE* const file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        missing_ = errno == ENOENT;
        whyNot_ = std::strerror(errno);
        return;
    }
    file_ = file;
}

SharedFileReader::~SharedFileReader() {
    if (file_ != nullptr) {
        std::fclose(static_cast<std::FILE*>(file_));
    }
}

std::size_t SharedFileReader::Read(char* buffer, std::size_t size) {
    if (file_ == nullptr || failed_) {
        return 0;
    }
    std::FILE* const file = static_cast<std::FILE*>(file_);
    const std::size_t got = std::fread(buffer, 1, size, file);
    failed_ = got == 0 && std::ferror(file) != 0;
    return got;
}

}  // namespace tarnix
