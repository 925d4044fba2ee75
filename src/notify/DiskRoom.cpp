#include "notify/DiskRoom.h"

#include <windows.h>

#include <algorithm>

#include "common/SystemPath.h"
#include "notify/Notifier.h"

namespace tarnix {

std::optional<double> DiskRoom::Look(std::size_t rowBytes, std::chrono::milliseconds interval,
                                     std::chrono::milliseconds now) {
    if (lastLook_ && now - *lastLook_ < LookEvery) {
        return std::nullopt;
    }
    lastLook_ = now;
    ULARGE_INTEGER available = {};
    // The folder itself, with its closing backslash, as the call wants it.
    std::wstring folder = SystemPath(folder_);
    if (!folder.empty() && folder.back() != L'\\') {
        folder += L'\\';
    }
    if (GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) == FALSE) {
        return std::nullopt;
    }
    const double rowsPerDay =
        86'400'000.0 / static_cast<double>(std::max<long long>(interval.count(), 1));
    const double bytesPerDay = static_cast<double>(std::max<std::size_t>(rowBytes, 1)) * rowsPerDay;
    return static_cast<double>(available.QuadPart) / bytesPerDay;
}

std::string DiskRoomText(double days) {
    return "Disk: room for " + RoomText(days) + " of rows";
}

}  // namespace tarnix
