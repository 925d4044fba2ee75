// The viewer, "tarnix.exe /V=folder": the trend window alone over the hourly
// files of a folder another Tarnix writes into (an office PC over the plant
// PC's shared folder). It polls nothing, loads no board library, serves no
// DDE and writes nothing; every file it reads it opens shared, so that the
// Tarnix writing there is never held up. Its live spans show the files' last
// rows and take up the rows added while it is open; what it has to say goes
// to the window's status line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "channels/ChannelFileWatch.h"
#include "common/Observers.h"
#include "common/Reporter.h"
#include "windows/TrendWindow.h"

namespace tarnix {

class Viewer {
public:
    // The folder as the command line gives it (UTF-8; empty when none was
    // given: the window then says so and reads nothing). Raises Exception
    // when the window cannot be made.
    // unit: the one people read temperatures in.
    Viewer(const std::string& folder, TemperatureUnit unit);

    TrendWindow& Window() { return trend_; }

private:
    // Lines for the window's status line, once it exists.
    class StatusLine : public Reporter {
    public:
        void Report(const std::string& line) override;
        void Show(TrendWindow& window);

    private:
        TrendWindow* window_ = nullptr;
        std::string waiting_;
    };

    std::string folder_;
    StatusLine status_;
    Observed<char> decimalSymbol_;
    ChannelFileWatch channelFile_;
    TrendWindow trend_;
};

// The folder of "/V=folder" in arguments (UTF-8), trimmed of blanks; empty
// when the switch has none ("/V", "/V="), nothing without the switch.
std::optional<std::string> ViewerFolder(const std::vector<std::string>& arguments);

}  // namespace tarnix
