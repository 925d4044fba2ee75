#include "feed/HistoryPoints.h"

namespace tarnix {

std::vector<FeedPoint> FeedPointsOf(const History& history, const UtcSecondsOfLocal& utcOf) {
    std::vector<FeedPoint> points(history.Size());
    // Summer time starts and ends on whole hours: one offset per hour (the
    // one before, should the system not know an hour's).
    LocalSeconds hour = -1;
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < history.Size(); ++k) {
        const LocalSeconds local = history.TimeAt(k);
        if (StartOfHour(local) != hour) {
            hour = StartOfHour(local);
            if (const std::optional<std::int64_t> utc = utcOf(hour)) {
                offset = *utc - hour;
            }
        }
        points[k].utcSeconds = local + offset;
    }
    for (int channel = 0; channel < ChannelCount; ++channel) {
        std::size_t index = 0;
        history.ForEach(channel, 0, history.Size(), [&](LocalSeconds, MilliDegrees reading) {
            points[index++].thousandths[static_cast<std::size_t>(channel)] = reading;
        });
    }
    return points;
}

}  // namespace tarnix
