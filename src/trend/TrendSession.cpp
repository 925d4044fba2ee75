/*
 * Keeps what the trend shows in view_ and turns each command into a change of it, followed by a
 * Tell with what has to be shown again. Whether reading_ is set decides the source: without it the
 * plot follows the polls, with it the hourly files. Almost every move through time, such as
 * stepping, zooming or panning, ends in Review, which drops the reading going on and starts
 * another. Background readings and exports only call wake_; their results enter the session in
 * TakeNews.
 */
#include "trend/TrendSession.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recording/CsvText.h"
#include "trend/HistorySource.h"
#include "trend/PeriodSource.h"
#include "trend/TrendChoice.h"

namespace tarnix {

namespace {

// The wheel's step: one notch shows a span this much shorter or longer.
constexpr double ZoomStep = 1.5;
// A drag shorter than this is a click.
constexpr int LeastDrag = 3;
// The last item of ReviewSpans, so that list has to stay in ascending order for this to be the
// upper limit of a review.
constexpr LocalSeconds LongestReviewSpan = std::end(ReviewSpans)[-1];

bool IsLiveSpan(LocalSeconds span) {
    return std::find(std::begin(TrendSpans), std::end(TrendSpans), span) != std::end(TrendSpans);
}

}  // namespace

TrendSession::TrendSession(Parts parts)
    : polls_(parts.polls),
      now_(std::move(parts.now)),
      wake_(std::move(parts.wake)),
      changed_(std::move(parts.changed)),
      pathText_(std::move(parts.pathText)),
      openExport_(std::move(parts.openExport)) {
    // StatusText's notes are built without testing for this function, so a missing one is replaced
    // by one that returns the path as it is.
    if (!pathText_) {
        pathText_ = [](const std::string& path) { return path; };
    }
    view_.span = DefaultSpan;
}

// The threads end before what they call goes.
TrendSession::~TrendSession() {
    export_.reset();
    pending_.reset();
    reading_.reset();
}

// changed_ may be left out, in which case the commands work silently.
void TrendSession::Tell(unsigned changes) const {
    if (changes != 0 && changed_) {
        changed_(changes);
    }
}

void TrendSession::SetChannelNames(const ChannelNames& names) {
    view_.names = &names;
    Tell(PlotChanged);
}

void TrendSession::SetDecimalSeparator(char separator) {
    if (separator != view_.decimalSeparator) {
        view_.decimalSeparator = separator;
        Tell(PlotChanged);
    }
}

void TrendSession::SetTemperatureUnit(TemperatureUnit unit) {
    if (unit != view_.unit) {
        view_.unit = unit;
        Tell(PlotChanged);
    }
}

// The end is noted even while a period is reviewed, where the plot stays put; PickLiveSpan needs
// it to go straight to the latest poll.
void TrendSession::Follow(LocalSeconds end) {
    liveEnd_ = end;
    if (!Reviewing()) {
        view_.end = end;
        Tell(PlotChanged);
    }
}

// Without polls a live span is a review that ends now and is repeated by FollowFiles. With polls,
// dropping the reading is what makes the trend live again.
void TrendSession::PickLiveSpan(LocalSeconds span) {
    if (FilesOnly()) {
        Review(now_() - span, span);
        // Must follow Review, which clears the flag. With no folder there may be no reading, and
        // then nothing is followed.
        following_ = reading_ != nullptr;
        return;
    }
    reading_.reset();
    view_.end = liveEnd_;
    view_.span = span;
    Tell(PlotChanged | StripChanged);
}

// Zooming can leave a span that isn't among the live ones; such a span gives way to DefaultSpan.
void TrendSession::ReturnToLive() {
    PickLiveSpan(IsLiveSpan(view_.span) ? view_.span : DefaultSpan);
}

void TrendSession::Review(LocalSeconds start, LocalSeconds span) {
    // With no folder (a viewer given none) nothing is read; its status line says why.
    if (folder_.empty()) {
        return;
    }
    exportNote_.clear();
    // The start is kept and the end gives way: 300 seconds from 1000 become the shortest span of
    // 600 and end at 1600.
    span = std::clamp(span, ShortestReviewSpan, LongestReviewSpan);
    // A period picked by hand must stay where it is, so following ends, and a refresh still being
    // read is dropped lest TakeReading put it in place of the new period.
    following_ = false;
    pending_.reset();
    // The reading before goes first: it stops at its next piece of a file.
    reading_.reset();
    reading_ = ReadPeriod(start, span);
    view_.end = start + span;
    view_.span = span;
    Tell(PlotChanged | StripChanged);
}

std::unique_ptr<PeriodReading> TrendSession::ReadPeriod(LocalSeconds start,
                                                        LocalSeconds span) const {
    return std::make_unique<PeriodReading>(folder_, start, span, ReviewLimits(), wake_);
}

// Channels without a setting keep default limits, and so do all of them while no settings are
// given. The limits are gathered anew for each reading, so changed settings count from the next
// one.
std::array<PeriodLimits, ChannelCount> TrendSession::ReviewLimits() const {
    std::array<PeriodLimits, ChannelCount> limits{};
    if (settings_ != nullptr) {
        for (std::size_t k = 0; k < limits.size(); ++k) {
            if (const std::optional<ChannelSetting>& setting = (*settings_)[k]) {
                limits[k] = {setting->low, setting->high};
            }
        }
    }
    return limits;
}

// Works from a live span as well and then opens a review: a span of 3600 starting at 7200 leads to
// the one from 3600 to 7200.
void TrendSession::StepEarlier() {
    Review(ShownStart() - view_.span, view_.span);
}

void TrendSession::StepLater() {
    if (Reviewing()) {
        Review(ShownStart() + view_.span, view_.span);
    }
}

void TrendSession::PickReviewSpan(std::size_t index) {
    if (index < std::size(ReviewSpans)) {
        Review(ShownStart(), ReviewSpans[index]);
    }
}

// Picking the start already shown does nothing, so a live trend isn't turned into a review by it.
void TrendSession::PickStart(LocalSeconds start) {
    if (start != ShownStart()) {
        Review(start, Reviewing() ? view_.span : ReviewSpans[0]);
    }
}

void TrendSession::Zoom(int notches, int column, int width) {
    // A column within 0 and width also proves width above zero, which the divisions below need.
    if (notches == 0 || column < 0 || column >= width) {
        return;
    }
    // Start 10000, span 3600 and column 300 of 600 point at 11800. One notch out makes the span
    // 5400, if the limits allow it, and the start 11800 - 2700 = 9100, so column 300 still shows
    // 11800. Multiplying before dividing keeps the rounding below one second.
    const LocalSeconds pointed = ShownStart() + LocalSeconds{column} * view_.span / width;
    const double factor = std::pow(ZoomStep, -notches);
    const auto span =
        std::clamp(static_cast<LocalSeconds>(static_cast<double>(view_.span) * factor),
                   ShortestReviewSpan, LongestReviewSpan);
    // At the shortest or longest span further notches change nothing, and the files aren't read
    // again.
    if (span != view_.span) {
        Review(pointed - LocalSeconds{column} * span / width, span);
    }
}

void TrendSession::Pan(int moved, int width) {
    if (std::abs(moved) < LeastDrag || width <= 0) {
        return;
    }
    // Dragging 60 of 600 columns to the right with a span of 3600 moves the start 360 seconds
    // back.
    Review(ShownStart() - LocalSeconds{moved} * view_.span / width, view_.span);
}

void TrendSession::FollowFiles() {
    // One refresh at a time, and none before the reading shown is finished; otherwise a timer
    // quicker than the files could keep starting readings.
    if (!following_ || pending_ != nullptr || reading_ == nullptr ||
        !reading_->CurrentProgress().finished) {
        return;
    }
    pending_ = ReadPeriod(now_() - view_.span, view_.span);
}

void TrendSession::ShowOnly(int channel) {
    ChooseOnly(view_.channels, channel);
    Tell(PlotChanged | StripChanged);
}

bool TrendSession::Toggle(int channel) {
    if (!ToggleChoice(view_.channels, channel)) {
        return false;
    }
    Tell(PlotChanged | StripChanged);
    return true;
}

bool TrendSession::TypeChannels(const std::string& text) {
    const std::optional<std::vector<int>> typed = ReadChannelList(text);
    if (!typed || typed->empty()) {
        // The box shows the channels again.
        Tell(StripChanged);
        return false;
    }
    // Typing the channels already shown redraws only the strip, which writes the list in its usual
    // form.
    if (*typed != view_.channels) {
        view_.channels = *typed;
        Tell(PlotChanged | StripChanged);
    } else {
        Tell(StripChanged);
    }
    return true;
}

void TrendSession::Hover(int column) {
    if (column != view_.hoverColumn) {
        view_.hoverColumn = column;
        Tell(PlotChanged);
    }
}

void TrendSession::ShowNote(const std::string& line) {
    note_ = line;
    Tell(StripChanged);
}

// Also false when no period is reviewed, as the export reads the hourly files of the period shown.
bool TrendSession::ExportReview(const std::string& path, bool allChannels) {
    if (export_ != nullptr || !Reviewing()) {
        return false;
    }
    std::vector<int> channels = view_.channels;
    if (allChannels) {
        channels.clear();
        for (int k = 0; k < ChannelCount; ++k) {
            channels.push_back(k);
        }
    }
    exportNote_ = "Saving \"" + pathText_(path) + "\"";
    // The period as drawn, its last second included.
    export_ = std::make_unique<PeriodExportJob>(folder_, ShownStart(), ShownEnd() + 1,
                                                std::move(channels), path, openExport_, wake_);
    Tell(StripChanged | ExportChanged);
    return true;
}

// Only asks the job to stop. export_ stays until TakeExport finds it finished, so another export
// is refused until then.
void TrendSession::CancelExport() {
    if (export_ != nullptr) {
        export_->Cancel();
    }
}

// wake_ doesn't say which job has news, so both are looked at each time.
void TrendSession::TakeNews() {
    TakeReading();
    TakeExport();
}

void TrendSession::TakeReading() {
    if (reading_ == nullptr) {
        return;
    }
    if (pending_ != nullptr && pending_->CurrentProgress().finished) {
        // The move ends the old reading and empties pending_, which lets FollowFiles start the
        // next refresh. The span needs no change, since picking another one drops pending_.
        reading_ = std::move(pending_);
        // The new end comes from the reading itself: the clock has moved on since it was started.
        view_.end = reading_->WithColumns(
            [](const PeriodColumns& columns) { return columns.Start() + columns.Span(); });
    }
    Tell(PlotChanged | StripChanged);
}

void TrendSession::TakeExport() {
    if (export_ == nullptr) {
        return;
    }
    const PeriodExportJob::State state = export_->CurrentState();
    if (!state.finished) {
        Tell(ExportChanged);
        return;
    }
    // Copied first, because the job that holds it goes on the next line. It goes before Tell, so
    // that Export() is already null when the window asks.
    const std::string path = export_->Path();
    export_.reset();
    switch (state.result.end) {
        case PeriodExport::End::Written:
            exportNote_ = "Saved " + std::to_string(state.result.rows) + " rows to \"" +
                          pathText_(path) + "\".";
            break;
        case PeriodExport::End::Cancelled:
            exportNote_ = "Saving cancelled; no file was written.";
            break;
        case PeriodExport::End::WriteFailed:
            exportNote_ = "Not saved: " + state.failure + "; no file was written.";
            break;
    }
    Tell(StripChanged | ExportChanged);
}

std::optional<std::size_t> TrendSession::ReviewSpanIndex() const {
    const auto offered = std::find(std::begin(ReviewSpans), std::end(ReviewSpans), view_.span);
    if (!Reviewing() || offered == std::end(ReviewSpans)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(offered - std::begin(ReviewSpans));
}

std::string TrendSession::StatusText() const {
    std::string status = "Live";
    if (Reviewing()) {
        const PeriodReading::Progress progress = reading_->CurrentProgress();
        status = CsvDateTimeText(ToLocalTime(ShownStart())) + " to " +
                 CsvDateTimeText(ToLocalTime(ShownEnd()));
        if (!progress.finished) {
            status += ": reading the hourly files, " + std::to_string(progress.hoursRead) + " of " +
                      std::to_string(progress.hours) + " hours";
        }
        for (const std::string& note : progress.notes) {
            status += "  " + note;
        }
    }
    // Each note is put in front of the text so far, so the line reads: the window's note, the
    // export's note, then the period or "Live".
    if (!exportNote_.empty()) {
        status = exportNote_ + "  " + status;
    }
    if (!note_.empty()) {
        status = note_ + "  " + status;
    }
    return status;
}

void TrendSession::Draw(const std::function<void(TrendSource&)>& draw) const {
    if (reading_ != nullptr) {
        // The source is built and used inside the callback, as it refers to columns that are lent
        // only for that time. A reading still going on is drawn too, with what it has so far.
        reading_->WithColumns([&](const PeriodColumns& columns) {
            PeriodSource source(columns);
            draw(source);
        });
    } else {
        HistorySource source(Polls());
        draw(source);
    }
}

const History& TrendSession::Polls() const {
    // An empty history that outlives every caller, so a reference can be returned even without
    // polls.
    static const History none;
    return polls_ != nullptr ? *polls_ : none;
}

}  // namespace tarnix
