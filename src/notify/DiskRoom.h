// The room on the data folder's disk, as days of rows at the poll interval
// (Win32 edge): looked at once a minute, since asking the disk costs more
// than a poll should.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace tarnix {

class DiskRoom {
public:
    static constexpr std::chrono::minutes LookEvery{1};

    // folder: the data folder (UTF-8).
    explicit DiskRoom(std::string folder) : folder_(std::move(folder)) {}

    // At a poll whose row is rowBytes long, at interval, at now on the steady
    // clock: the days of such rows the disk has room for, when it is time to
    // look (the first poll, then once a minute) and the disk answers.
    std::optional<double> Look(std::size_t rowBytes, std::chrono::milliseconds interval,
                               std::chrono::milliseconds now);

private:
    const std::string folder_;
    std::optional<std::chrono::milliseconds> lastLook_;
};

// "Disk: room for 5.2 days of rows", as the main window shows a short disk.
std::string DiskRoomText(double days);

}  // namespace tarnix
