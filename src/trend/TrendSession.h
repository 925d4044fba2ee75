// What the trend shows and does, apart from any window: the span and where it
// ends, the channels, where the readings come from (the polls, a period
// reviewed from the hourly files, or the viewer's followed files), the status
// line and the export of a reviewed period. The window turns its messages
// into the commands below and shows what the session says; the session tells
// it what changed.
//
// Built and used on one thread (the window's). Readings and exports run on
// threads of their own and call wake there; the owner hands that over to the
// session's thread and calls TakeNews.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channels/ChannelFile.h"
#include "history/History.h"
#include "history/PeriodExportJob.h"
#include "trend/PeriodReading.h"
#include "trend/TrendSource.h"
#include "trend/TrendView.h"

namespace tarnix {

// What a command changed, for the window to show again.
enum TrendChange : unsigned {
    PlotChanged = 1,    // what the plot draws
    StripChanged = 2,   // the start, the span, the channels box and the status line
    ExportChanged = 4,  // an export's progress, or its end
};

class TrendSession {
public:
    struct Parts {
        // The polls the live spans follow; null for the viewer, whose live
        // spans show the last rows of the folder's files, read again on
        // FollowFiles.
        const History* polls = nullptr;
        // The local time now, for the viewer's live spans.
        std::function<LocalSeconds()> now;
        // Called on a reading's or an export's thread when it has news.
        std::function<void()> wake;
        // Called with the TrendChange bits of what a command changed.
        std::function<void(unsigned)> changed;
        // A path as the status line writes it (in the windows' letters).
        std::function<std::string(const std::string&)> pathText;
        // The file a reviewed period is saved to.
        OpenExportTarget openExport;
    };

    // The spans a live trend starts with and returns to.
    static constexpr LocalSeconds DefaultSpan = SecondsPerHour;
    // The shortest span a review zooms to.
    static constexpr LocalSeconds ShortestReviewSpan = 10 * 60;

    explicit TrendSession(Parts parts);
    ~TrendSession();

    TrendSession(const TrendSession&) = delete;
    TrendSession& operator=(const TrendSession&) = delete;

    // Where a review reads the hourly files, in UTF-8 ("" for nowhere), and
    // the channel file's settings whose limits its figures count (they must
    // outlive the session).
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    void SetChannelSettings(const ChannelSettings& settings) { settings_ = &settings; }
    // The plant's channel names for the legend and the readout (they must
    // outlive the session).
    void SetChannelNames(const ChannelNames& names);
    void SetDecimalSeparator(char separator);
    // The unit people read temperatures in; °F until set.
    void SetTemperatureUnit(TemperatureUnit unit);

    // A poll: a live span now ends at end.
    void Follow(LocalSeconds end);
    // One of the live spans: back to the polls if a period was reviewed; the
    // viewer's reads the folder's last span and follows it.
    void PickLiveSpan(LocalSeconds span);
    // Back to the live span shown last (or the default one).
    void ReturnToLive();
    // Shows [start, start + span] from the hourly files (the span held to the
    // review's shortest and longest); its reading starts at once, and one
    // going on is abandoned.
    void Review(LocalSeconds start, LocalSeconds span);
    // A span back; a span on, while reviewing.
    void StepEarlier();
    void StepLater();
    // The review's span list: the index-th of ReviewSpans, from the shown start.
    void PickReviewSpan(std::size_t index);
    // The start picker: the shown span (a review's, or the first review span)
    // from start.
    void PickStart(LocalSeconds start);
    // The wheel over a plot width columns wide: notches up zoom in, down out,
    // the time under column staying under it.
    void Zoom(int notches, int column, int width);
    // A drag over the plot by moved columns of width: the plot follows the
    // pointer, so a drag to the right brings earlier times in.
    void Pan(int moved, int width);
    // The viewer's timer: the followed span read again, to take up new rows;
    // what is shown stays until the new reading is whole.
    void FollowFiles();

    // A click on a bar: that channel alone.
    void ShowOnly(int channel);
    // A Ctrl+click: adds the channel, or removes it when shown. False, and
    // nothing changed, for a ninth.
    bool Toggle(int channel);
    // The channel box's text; false (and nothing changed) unless it names
    // one to eight channels.
    bool TypeChannels(const std::string& text);
    // The plot column under the pointer, or -1.
    void Hover(int column);

    // A line for the status line, before what the session says.
    void ShowNote(const std::string& line);

    // Saves the reviewed period to path on a thread of its own, the shown
    // channels or all 120. False while another export runs.
    bool ExportReview(const std::string& path, bool allChannels);
    void CancelExport();

    // A reading's or an export's news, on the session's thread.
    void TakeNews();

    const TrendView& View() const { return view_; }
    LocalSeconds ShownStart() const { return view_.end - view_.span; }
    LocalSeconds ShownEnd() const { return view_.end; }
    bool Reviewing() const { return reading_ != nullptr; }
    bool FilesOnly() const { return polls_ == nullptr; }
    // The review span list's item for the shown span, or none.
    std::optional<std::size_t> ReviewSpanIndex() const;
    std::string StatusText() const;
    // The export going on, or null.
    const PeriodExportJob* Export() const { return export_.get(); }
    // The reviewed period's reading; null while live.
    const PeriodReading* Reading() const { return reading_.get(); }
    // The live polls; none for the viewer.
    const History& Polls() const;

    // Calls draw(source) with what the plot shows; source is only good
    // during the call.
    void Draw(const std::function<void(TrendSource&)>& draw) const;

private:
    std::array<PeriodLimits, ChannelCount> ReviewLimits() const;
    std::unique_ptr<PeriodReading> ReadPeriod(LocalSeconds start, LocalSeconds span) const;
    void TakeReading();
    void TakeExport();
    void Tell(unsigned changes) const;

    const History* polls_;
    std::function<LocalSeconds()> now_;
    std::function<void()> wake_;
    std::function<void(unsigned)> changed_;
    std::function<std::string(const std::string&)> pathText_;
    OpenExportTarget openExport_;
    std::string folder_;
    const ChannelSettings* settings_ = nullptr;
    TrendView view_;
    // The end of the live span, as the last poll set it.
    LocalSeconds liveEnd_ = 0;
    std::unique_ptr<PeriodReading> reading_;
    // The viewer's: the period followed is read again into pending_, which
    // takes reading_'s place once read, so the plot never goes blank.
    bool following_ = false;
    std::unique_ptr<PeriodReading> pending_;
    std::string note_;
    // What the last export came to, for the status line.
    std::string exportNote_;
    std::unique_ptr<PeriodExportJob> export_;
};

}  // namespace tarnix
