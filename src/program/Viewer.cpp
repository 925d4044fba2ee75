#include "program/Viewer.h"

#include <windows.h>

#include "channels/ChannelFile.h"
#include "common/PathIn.h"
#include "common/SystemErrorText.h"
#include "common/SystemPath.h"
#include "common/WideText.h"
#include "parsing/CommandLine.h"
#include "windows/RegionalSettings.h"

namespace tarnix {

namespace {

constexpr const char* NotAFolder = " is a file, not a folder";

// Why folder cannot be viewed, for the status line; empty when it can.
std::string WhyNotAFolder(const std::string& folder) {
    if (folder.empty()) {
        return "No folder was given to view: start the viewer with the folder of the hourly "
               "files, tarnix.exe /V=\"D:\\Tarnix data\".";
    }
    const DWORD attributes = GetFileAttributesW(SystemPath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return "The folder \"" + CodePageText(folder) +
               "\" cannot be read: " + ErrorCodeText(GetLastError());
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return "\"" + CodePageText(folder) + "\"" + NotAFolder +
               ": give /V= the folder of the hourly files.";
    }
    return "";
}

}  // namespace

void Viewer::StatusLine::Report(const std::string& line) {
    if (window_ != nullptr) {
        window_->Session().ShowNote(line);
    } else {
        waiting_ = line;
    }
}

void Viewer::StatusLine::Show(TrendWindow& window) {
    window_ = &window;
    if (!waiting_.empty()) {
        window.Session().ShowNote(waiting_);
    }
}

Viewer::Viewer(const std::string& folder, TemperatureUnit unit)
    : folder_(folder),
      decimalSymbol_(ReadDecimalSymbol()),
      channelFile_(PathIn(folder_, ChannelFileName), status_,
                   ChannelFileWatch::Calibration::Unsaid),
      trend_(nullptr, decimalSymbol_, status_) {
    const std::string why = WhyNotAFolder(folder);
    if (!why.empty()) {
        status_.Report(why);
    }
    status_.Show(trend_);
    SetWindowTextA(
        trend_.Handle(),
        ("Tarnix - " + (folder.empty() ? std::string("viewer") : CodePageText(folder))).c_str());
    TrendSession& session = trend_.Session();
    session.SetTemperatureUnit(unit);
    // A folder that is not one is not read at all: no other folder's files
    // may pass for its.
    if (folder.empty() || why.find(NotAFolder) != std::string::npos) {
        session.ShowOnly(0);
        return;
    }
    channelFile_.Look(decimalSymbol_.Get());
    session.SetChannelNames(channelFile_.Names());
    session.SetChannelSettings(channelFile_.Settings());
    session.SetFolder(folder_);
    session.ShowOnly(0);
    session.PickLiveSpan(SecondsPerHour);
}

std::optional<std::string> ViewerFolder(const std::vector<std::string>& arguments) {
    std::optional<std::string> folder = SwitchValue(arguments, "V");
    if (folder) {
        // Blanks around a folder's name are a shortcut's, never the folder's.
        const auto first = folder->find_first_not_of(" \t");
        const auto last = folder->find_last_not_of(" \t");
        *folder = first == std::string::npos ? "" : folder->substr(first, last - first + 1);
    }
    return folder;
}

}  // namespace tarnix
