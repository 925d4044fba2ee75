#include "program/Viewer.h"

#include <windows.h>

#include "channels/ChannelFile.h"
#include "common/SystemErrorText.h"
#include "parsing/CommandLine.h"
#include "windows/RegionalSettings.h"

namespace tarnix {

namespace {

// The folder with its closing backslash, as the files' paths are made.
std::string WithClosingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') {
        folder += '\\';
    }
    return folder;
}

}  // namespace

void Viewer::StatusLine::Report(const std::string& line) {
    if (window_ != nullptr) {
        window_->ShowNote(line);
    } else {
        waiting_ = line;
    }
}

void Viewer::StatusLine::Show(TrendWindow& window) {
    window_ = &window;
    if (!waiting_.empty()) {
        window.ShowNote(waiting_);
    }
}

Viewer::Viewer(const std::string& folder)
    : folder_(WithClosingSlash(folder)),
      decimalSymbol_(ReadDecimalSymbol()),
      channelFile_(folder_ + ChannelFileName, status_),
      trend_(history_, decimalSymbol_, status_) {
    const DWORD attributes = GetFileAttributesA(folder_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        status_.Report("The folder \"" + folder + "\" cannot be read: " +
                       ErrorCodeText(attributes == INVALID_FILE_ATTRIBUTES
                                         ? GetLastError()
                                         : static_cast<DWORD>(ERROR_DIRECTORY)));
    }
    channelFile_.Look(decimalSymbol_.Get());
    status_.Show(trend_);
    SetWindowTextA(trend_.Handle(), ("Tarnix - " + folder).c_str());
    trend_.SetChannelNames(channelFile_.Names());
    trend_.SetChannelSettings(channelFile_.Settings());
    trend_.SetReviewFolder(folder_);
    trend_.ViewFilesOnly();
    trend_.ShowOnly(0);
    trend_.SetSpan(SecondsPerHour);
}

std::string ViewerFolder(const std::vector<std::string>& arguments) {
    return SwitchValue(arguments, "V").value_or("");
}

}  // namespace tarnix
