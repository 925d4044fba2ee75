#include "channels/ChannelFileWatch.h"

#include <algorithm>

#include "channels/SensorLines.h"
#include "common/SharedFileReader.h"
#include "common/SystemPath.h"
#include "common/WideText.h"

namespace tarnix {

namespace {

// The list separator of the user's regional settings, or a comma.
char ReadListSeparator() {
    char separator[4] = {};
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, separator, sizeof separator) > 1
               ? separator[0]
               : ',';
}

// A channel file is a few kilobytes: one larger than this is not read, so
// that a look costs a poll nothing whatever is put in the file's place.
constexpr ULONGLONG LargestFile = 1 << 20;

// The whole file, shared with a spreadsheet that has it open, up to one byte
// past the largest; false when it cannot be read now (being written, held,
// gone).
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    SharedFileReader file(path);
    if (!file.IsOpen()) {
        return false;
    }
    bytes.clear();
    char piece[16384];
    std::size_t got = 0;
    while (bytes.size() <= LargestFile && (got = file.Read(piece, sizeof piece)) > 0) {
        bytes.append(piece, got);
    }
    return !file.Failed();
}

}  // namespace

bool ChannelFileWatch::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && notAFile == other.notAFile && size == other.size &&
           CompareFileTime(&written, &other.written) == 0;
}

ChannelFileWatch::ChannelFileWatch(std::string path, Reporter& reporter, Calibration calibration)
    : path_(std::move(path)), reporter_(reporter), calibration_(calibration) {}

ChannelFileWatch::Stamp ChannelFileWatch::CurrentStamp() const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    Stamp stamp;
    if (GetFileAttributesExW(SystemPath(path_).c_str(), GetFileExInfoStandard, &data) != FALSE) {
        stamp.exists = true;
        stamp.notAFile = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        stamp.written = data.ftLastWriteTime;
    }
    return stamp;
}

bool ChannelFileWatch::Look(char decimalSymbol) {
    const Stamp now = CurrentStamp();
    if (now == read_) {
        return false;
    }
    const std::string name = std::string("Channel file \"") + ChannelFileName + "\"";
    const std::string keeps = "; the channels keep the names and limits read before.";
    if (now.notAFile) {
        read_ = now;
        SayOnce(NotRead::NotAFile, name + " is not a file (a folder is in its place)" + keeps);
        return false;
    }
    std::string bytes;
    if (now.exists && (now.size > LargestFile || !ReadWholeFile(path_, bytes))) {
        if (now.size <= LargestFile) {
            return false;  // held or being written: the next look tries again
        }
        read_ = now;
        SayOnce(NotRead::TooLarge, name + " is too large (" + std::to_string(now.size) +
                                       " bytes; a channel file is a few kilobytes, 1 MB at most)" +
                                       keeps);
        return false;
    }
    // Written while it was read: the next look reads it again.
    if (!(CurrentStamp() == now) || bytes.size() > LargestFile) {
        return false;
    }
    read_ = now;
    said_ = NotRead::No;
    // Saved again as it was (a spreadsheet saving at every change): nothing
    // to apply and nothing to say again.
    if (content_ && *content_ == bytes) {
        return false;
    }
    content_ = bytes;
    ++reads_;
    ChannelFile file = ReadChannelFile(bytes, ReadListSeparator(), decimalSymbol);
    for (const std::string& problem : file.problems) {
        reporter_.Report(file.utf8 ? CodePageText(problem) : problem);
    }
    for (std::optional<ChannelSetting>& setting : file.channels) {
        if (setting && file.utf8) {
            setting->name = CodePageText(setting->name);
        }
    }
    settings_ = file.channels;
    for (std::size_t k = 0; k < names_.size(); ++k) {
        names_[k] = settings_[k] ? settings_[k]->name : "";
    }
    if (calibration_ == Calibration::Said) {
        for (const std::string& line : SensorLines(sensors_, file.sensors, names_)) {
            reporter_.Report(line);
        }
    }
    sensors_ = file.sensors;
    return true;
}

void ChannelFileWatch::SayOnce(NotRead why, const std::string& line) {
    if (why != said_) {
        said_ = why;
        reporter_.Report(line);
    }
}

bool ChannelFileWatch::AnyLimit() const {
    return std::any_of(settings_.begin(), settings_.end(), [](const auto& setting) {
        return setting && (setting->low || setting->high);
    });
}

}  // namespace tarnix
