// The channel file as the program keeps up with it: read at start-up and again
// whenever the file's size or time of writing changes (asking the file system
// for those two costs no read). A file being written or held by another
// program keeps the last good settings and is tried again at the next look;
// each bad line of a file read is said once, and not again when the file is
// saved with the same content. A folder, or a file far too large for a
// channel file, in its place keeps the last good settings too, said in one
// line. No file, or an empty one: no settings.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "channels/ChannelFile.h"
#include "common/Reporter.h"
#include "measurement/ChannelNames.h"

namespace tarnix {

class ChannelFileWatch {
public:
    // Whether the channels' calibration is said (SensorLines.h): by the
    // logger, whose event record keeps it, not by a viewer.
    enum class Calibration { Said, Unsaid };

    // path: the channel file's full path. The reporter must outlive the watch.
    ChannelFileWatch(std::string path, Reporter& reporter, Calibration calibration);

    // Looks at the file; true when it was read anew (Settings changed, or
    // were read again unchanged). decimalSymbol is the user's.
    bool Look(char decimalSymbol);

    // The names in the user's code page, as the windows show them.
    const ChannelSettings& Settings() const { return settings_; }
    // The names alone, for the windows; lives as long as the watch.
    const ChannelNames& Names() const { return names_; }
    // Each channel's type and offset; lives as long as the watch.
    const Sensors& ChannelSensors() const { return sensors_; }
    // Whether any channel has a limit.
    bool AnyLimit() const;

    // How many times the file was read, for the tests of "no read while
    // unchanged".
    int Reads() const { return reads_; }

private:
    struct Stamp {
        bool exists = false;
        bool notAFile = false;
        ULONGLONG size = 0;
        FILETIME written{};
        bool operator==(const Stamp& other) const;
    };
    Stamp CurrentStamp() const;
    // Why the file as it is now is not read.
    enum class NotRead { No, NotAFile, TooLarge };
    // Says line unless the file was not read for the same reason before.
    void SayOnce(NotRead why, const std::string& line);

    const std::string path_;
    Reporter& reporter_;
    ChannelSettings settings_{};
    ChannelNames names_{};
    Sensors sensors_{};
    const Calibration calibration_;
    // The file as it was when last read whole.
    Stamp read_;
    int reads_ = 0;
    // The content last read (a megabyte at the most).
    std::optional<std::string> content_;
    NotRead said_ = NotRead::No;
};

}  // namespace tarnix
