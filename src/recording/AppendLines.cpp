/*
 * Turns one write into an all-or-nothing append: a full write is then flushed, a short one is cut
 * back to start, and the result tells the caller which happened.
 */
#include "recording/AppendLines.h"

namespace tarnix {

AppendedLines AppendLines(LogFile& file, std::int64_t start, std::string_view bytes) {
    AppendedLines appended;
    appended.written = file.Write(bytes);
    if (appended.written == bytes.size()) {
        appended.end = file.Flush() ? AppendedLines::End::Written : AppendedLines::End::NotFlushed;
        return appended;
    }
    // With zero bytes written there is nothing to cut. A negative start gives no position to cut
    // at, so a partial write then counts as remaining.
    if (appended.written > 0 && !(start >= 0 && file.TruncateAt(start))) {
        appended.end = AppendedLines::End::PartRemains;
        return appended;
    }
    appended.written = 0;
    appended.end = AppendedLines::End::Failed;
    return appended;
}

}  // namespace tarnix
