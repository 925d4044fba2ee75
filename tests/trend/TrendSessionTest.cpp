/*
 * Drives a TrendSession as a window would: commands change the shown period or channels, and the
 * tests check the span, status text, channels and drawn readings that follow. The fixture stands
 * in for the surroundings, with a clock the test sets, a folder of hourly files, a record of
 * reported changes and exports kept in memory. Readings and exports finish in the background and
 * wake the fixture; their results count once TakeNews has been called, which WaitForNews does
 * after waiting. With a History the session shows live polls, and without one it works from the
 * files alone.
 */
#include "trend/TrendSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "recording/CsvText.h"
#include "station/MakePollRecord.h"
#include "support/ScratchFolder.h"

namespace tarnix {
namespace {

// Half past the hour, while the files start on the hour: the tests subtract another 30 * 60 to
// reach the start of a file, so Now - 3 * Hour - 30 * 60 is 09:00.
const LocalSeconds Now = ToLocalSeconds({2024, 3, 7, 12, 30, 0});
constexpr LocalSeconds Hour = SecondsPerHour;

// A session over a folder, its readings' word kept until the test takes it.
class TrendSessionTest : public ::testing::Test {
protected:
    // Passing no polls makes a session that works from files only. The functions capture the
    // fixture, so a session must be destroyed before it, as one local to a test body is.
    TrendSession::Parts PartsOf(const History* polls) {
        return {.polls = polls,
                .now = [this] { return now_; },
                .wake =
                    [this] {
                        // Taken before notifying, so that a wake cannot fall between WaitForNews
                        // checking its condition and going to sleep, where it would be lost.
                        std::lock_guard<std::mutex> hold(lock_);
                        signal_.notify_all();
                    },
                .changed = [this](unsigned changes) { changes_ |= changes; },
                .pathText = {},
                .openExport = [this](const std::string& path) -> std::unique_ptr<ExportTarget> {
                    return std::make_unique<SavedText>(path, saved_);
                }};
    }

    // An export's file, its bytes kept by name once finished.
    class SavedText : public ExportTarget {
    public:
        SavedText(std::string path, std::map<std::string, std::string>& saved)
            : path_(std::move(path)), saved_(saved) {}
        bool Write(std::string_view bytes) override {
            text_.append(bytes);
            return true;
        }
        bool Finish() override {
            // The text is handed over only here, so an export that never finishes leaves no entry
            // in saved_.
            saved_[path_] = text_;
            return true;
        }
        const std::string& Failure() const override { return failure_; }

    private:
        std::string path_;
        std::map<std::string, std::string>& saved_;
        std::string text_;
        std::string failure_;
    };

    // Waits until what the session reads or saves is done, then hands the news over.
    void WaitForNews(TrendSession& session) {
        // A session with no reading and no export counts as done, so a live one does not wait.
        // Both pointers are fetched anew at each check, as commands can replace what they point
        // to.
        const auto done = [&] {
            const PeriodReading* reading = session.Reading();
            const PeriodExportJob* job = session.Export();
            return (reading == nullptr || reading->CurrentProgress().finished) &&
                   (job == nullptr || job->CurrentState().finished);
        };
        std::unique_lock<std::mutex> hold(lock_);
        ASSERT_TRUE(signal_.wait_for(hold, std::chrono::seconds(30), done));
        // lock_ is let go before the session is called again: the wake function takes it too, and
        // a std::mutex must not be locked twice by the same thread.
        hold.unlock();
        session.TakeNews();
    }

    // An hour's file whose channel 0 reads value at every minute.
    void WriteHour(LocalSeconds start, double value) {
        // One row a minute gives 60 rows. The start should be on the hour, since the file is named
        // for it and the rows run 60 minutes on from it.
        std::string bytes = CsvHeader();
        for (LocalSeconds t = start; t < start + Hour; t += 60) {
            Readings readings = NoReadings();
            readings[0] = value;
            bytes += MakePollRecord(ToLocalTime(t), readings, '.').row;
        }
        folder_.Write(LogFileName(ToLocalTime(start)), bytes);
    }

    // The first reading of channel 0 the session draws, in thousandths.
    static MilliDegrees FirstDrawn(const TrendSession& session) {
        MilliDegrees first = NoMilliDegrees;
        session.Draw([&](TrendSource& source) {
            // The source must be placed over the shown span before it is asked for readouts, as
            // the column numbers refer to that placing. An hour in 60 columns gives a column a
            // minute.
            source.Place(session.ShownStart(), session.View().span, 60);
            std::vector<MilliDegrees> readings;
            // Stops at the first column with a reading. If none has one, the result stays
            // NoMilliDegrees, which the tests take as nothing drawn.
            for (int column = 0; column < 60 && first == NoMilliDegrees; ++column) {
                source.ReadoutAt(column, {0}, readings);
                first = readings.at(0);
            }
        });
        return first;
    }

    testing::ScratchFolder folder_;
    // The exports' files, once finished (written on the export's thread,
    // read once it has ended).
    std::map<std::string, std::string> saved_;
    // The session reads the time through a function, so a test moves its clock by assigning here.
    LocalSeconds now_ = Now;
    unsigned changes_ = 0;
    std::mutex lock_;
    std::condition_variable signal_;
};

// One command and the state expected right after it. The steps run on one session, so inserting or
// moving one changes what the later ones start from.
struct Step {
    const char* what;
    std::function<void(TrendSession&)> command;
    LocalSeconds start;  // of the span shown after it
    LocalSeconds span;
    bool reviewing;
};

TEST_F(TrendSessionTest, ReviewCommandsMoveTheShownPeriodAsTheWindowsControlsSay) {
    const History polls;
    TrendSession session(PartsOf(&polls));
    session.SetFolder(folder_.Path());
    // Sets the time of the last poll. The live span ends there, and the history itself can stay
    // empty because only periods are checked.
    session.Follow(Now);
    // One notch scales the span by 2/3, so a day becomes 16 h. Column 100 of 400 stands a quarter
    // of the way in: 6 h after the start before the zoom, 4 h after it, so the start moves 2 h
    // later and the time under the pointer stays put. The drag by 40 of 400 columns moves a 600 s
    // span by 60 s.
    const LocalSeconds day = SecondsPerDay;
    // Each step starts where the one before left the session.
    const Step steps[] = {
        {"live at first, an hour to the last poll", [](TrendSession&) {}, Now - Hour, Hour, false},
        {"a step back reviews the hour before", [](TrendSession& s) { s.StepEarlier(); },
         Now - 2 * Hour, Hour, true},
        {"and a step on the hour after", [](TrendSession& s) { s.StepLater(); }, Now - Hour, Hour,
         true},
        {"24 h from the list, from the shown start", [](TrendSession& s) { s.PickReviewSpan(2); },
         Now - Hour, day, true},
        {"an item past the list changes nothing", [](TrendSession& s) { s.PickReviewSpan(5); },
         Now - Hour, day, true},
        // Column 100 of 400 points at start + 6 h; it stays under the pointer.
        {"a notch up zooms in around the pointer", [](TrendSession& s) { s.Zoom(1, 100, 400); },
         Now - Hour + 6 * Hour - 100 * (day * 2 / 3) / 400, day * 2 / 3, true},
        {"a notch outside the plot changes nothing", [](TrendSession& s) { s.Zoom(1, 400, 400); },
         Now - Hour + 6 * Hour - 100 * (day * 2 / 3) / 400, day * 2 / 3, true},
        {"zoomed in as far as it goes, 10 minutes at the left edge",
         [](TrendSession& s) { s.Zoom(30, 0, 400); },
         Now - Hour + 6 * Hour - 100 * (day * 2 / 3) / 400, 600, true},
        {"a drag of two columns is a click", [](TrendSession& s) { s.Pan(2, 400); },
         Now - Hour + 6 * Hour - 100 * (day * 2 / 3) / 400, 600, true},
        {"a drag right by a tenth brings earlier times in", [](TrendSession& s) { s.Pan(40, 400); },
         Now - Hour + 6 * Hour - 100 * (day * 2 / 3) / 400 - 60, 600, true},
        {"zoomed out past the longest span stops at 31 days",
         [](TrendSession& s) { s.Zoom(-40, 0, 400); },
         Now - Hour + 6 * Hour - 100 * (day * 2 / 3) / 400 - 60, 31 * day, true},
        {"Live after a span no live one has: the default hour",
         [](TrendSession& s) { s.ReturnToLive(); }, Now - Hour, Hour, false},
        {"a step on while live changes nothing", [](TrendSession& s) { s.StepLater(); }, Now - Hour,
         Hour, false},
        {"the 10-minute live span", [](TrendSession& s) { s.PickLiveSpan(600); }, Now - 600, 600,
         false},
        {"a poll moves a live span", [](TrendSession& s) { s.Follow(Now + 10); }, Now + 10 - 600,
         600, false},
        {"the start picked while live reviews an hour from it",
         [](TrendSession& s) { s.PickStart(Now - 5 * Hour); }, Now - 5 * Hour, Hour, true},
        {"the same start picked again changes nothing",
         [](TrendSession& s) { s.PickStart(Now - 5 * Hour); }, Now - 5 * Hour, Hour, true},
        {"a poll leaves a reviewed period where it is", [](TrendSession& s) { s.Follow(Now + 20); },
         Now - 5 * Hour, Hour, true},
        {"a review asked shorter than 10 minutes is held to them",
         [](TrendSession& s) { s.Review(Now - 3 * Hour, 60); }, Now - 3 * Hour, 600, true},
        {"Live returns to the 10-minute span and the last poll",
         [](TrendSession& s) { s.ReturnToLive(); }, Now + 20 - 600, 600, false},
    };
    for (const Step& step : steps) {
        // Nothing is waited for between the steps: with live polls, the shown period changes at
        // once and does not depend on the files being read.
        step.command(session);
        EXPECT_EQ(session.ShownStart(), step.start) << step.what;
        EXPECT_EQ(session.View().span, step.span) << step.what;
        EXPECT_EQ(session.Reviewing(), step.reviewing) << step.what;
    }
}

TEST_F(TrendSessionTest, TheListAndTheStatusLineSayWhatIsShown) {
    const History polls;
    TrendSession session(PartsOf(&polls));
    session.SetFolder(folder_.Path());
    session.Follow(Now);
    EXPECT_EQ(session.StatusText(), "Live");
    EXPECT_FALSE(session.ReviewSpanIndex());

    WriteHour(Now - 3 * Hour - 30 * 60, 70.5);
    // Eight hours is the second entry of the list, hence index 1 below. Only the first hour has a
    // file.
    session.Review(Now - 3 * Hour - 30 * 60, 8 * Hour);
    WaitForNews(session);
    EXPECT_EQ(session.ReviewSpanIndex(), 1u);
    // rfind with position 0 looks only at the beginning, so the text may go on after the period.
    EXPECT_EQ(session.StatusText().rfind("2024-03-07 09:00:00 to 2024-03-07 17:00:00", 0), 0u)
        << session.StatusText();
    session.ShowNote("No folder.");
    // A note is put in front of the period and does not replace it.
    EXPECT_EQ(session.StatusText().rfind("No folder.  2024-03-07 09:00:00", 0), 0u);
    // One notch turns 8 h into 5 h 20 min, and a span the list does not have leaves no entry
    // selected.
    session.Zoom(1, 0, 400);
    EXPECT_FALSE(session.ReviewSpanIndex()) << "5 h 20 min is not in the list";
}

TEST_F(TrendSessionTest, TheChannelsBoxTakesOneToEightChannelsAndRefusesTheRest) {
    const History polls;
    TrendSession session(PartsOf(&polls));
    session.ShowOnly(17);
    struct Typed {
        const char* text;
        bool taken;
        // A refused text leaves the channels of the row before, so the expected lists depend on
        // the order of the rows. The empty text is refused here, although ReadChannelList accepts
        // it as an empty list.
        std::vector<int> shown;
    } cases[] = {
        {"17, 40 #41", true, {17, 40, 41}},
        {"3 3", false, {17, 40, 41}},
        {"", false, {17, 40, 41}},
        {"120", false, {17, 40, 41}},
        {"1,2,3,4,5,6,7,8,9", false, {17, 40, 41}},
        {"=cmd|' /C calc'!A0", false, {17, 40, 41}},
        {"0 1 2 3 4 5 6 7", true, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Typed& typed : cases) {
        // Cleared for each text, or the change reported for an earlier one would satisfy the check
        // below.
        changes_ = 0;
        EXPECT_EQ(session.TypeChannels(typed.text), typed.taken) << typed.text;
        EXPECT_EQ(session.View().channels, typed.shown) << typed.text;
        // A refused text is put right in the box.
        EXPECT_NE(changes_ & StripChanged, 0u) << typed.text;
    }
    EXPECT_FALSE(session.Toggle(99)) << "a ninth";
    // With eight channels shown, a toggle can still remove one; only adding is refused.
    EXPECT_TRUE(session.Toggle(3));
    EXPECT_EQ(session.View().channels, (std::vector<int>{0, 1, 2, 4, 5, 6, 7}));
}

TEST_F(TrendSessionTest, AReadingSupersededByTheNextIsNeverShown) {
    WriteHour(Now - 5 * Hour - 30 * 60, 100.0);
    WriteHour(Now - 2 * Hour - 30 * 60, 200.0);
    const History polls;
    TrendSession session(PartsOf(&polls));
    session.SetFolder(folder_.Path());
    session.ShowOnly(0);
    session.Review(Now - 5 * Hour - 30 * 60, Hour);
    // Asked for before the news of the first reading has been taken. The two hours hold different
    // values, so a leftover of the first would show as 100'000.
    session.Review(Now - 2 * Hour - 30 * 60, Hour);
    WaitForNews(session);
    EXPECT_EQ(FirstDrawn(session), 200'000);
    session.ReturnToLive();
    // Going live drops the reading, and as the history is empty nothing is left to draw: the old
    // period must not linger.
    EXPECT_EQ(session.Reading(), nullptr);
    EXPECT_EQ(FirstDrawn(session), NoMilliDegrees) << "no polls yet";
}

TEST_F(TrendSessionTest, TheViewerFollowsTheFilesAndKeepsWhatItShowsUntilTheNextReadingIsWhole) {
    WriteHour(Now - Hour - 30 * 60, 100.0);
    TrendSession session(PartsOf(nullptr));
    EXPECT_TRUE(session.FilesOnly());
    session.ShowOnly(0);
    session.PickLiveSpan(Hour);
    EXPECT_FALSE(session.Reviewing()) << "no folder: nothing is read";
    session.SetFolder(folder_.Path());
    // The same span is picked again because the first pick, made without a folder, started
    // nothing. It now covers 11:30 to 12:30, of which the 11:00 file fills the first half.
    session.PickLiveSpan(Hour);
    WaitForNews(session);
    EXPECT_EQ(session.ShownStart(), Now - Hour);
    EXPECT_EQ(FirstDrawn(session), 100'000);

    WriteHour(Now - 30 * 60, 200.0);
    // The clock moves to 13:10, so the last hour begins at 12:10, which is in the file just
    // written.
    now_ = Now + 40 * 60;
    const PeriodReading* shown = session.Reading();
    session.FollowFiles();
    EXPECT_EQ(session.Reading(), shown) << "the new reading waits until whole";
    EXPECT_EQ(session.ShownStart(), Now - Hour);
    // WaitForNews would not do here: Reading() still gives the old, finished reading, so it would
    // return at once. The loop takes the news every 50 ms for up to 30 s until the shown start
    // moves.
    for (int i = 0; i < 600 && session.ShownStart() == Now - Hour; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        session.TakeNews();
    }
    EXPECT_EQ(session.ShownStart(), Now - 20 * 60);
    // The old pointer is only compared and never followed, since the reading it named may be gone
    // by now.
    EXPECT_NE(session.Reading(), shown);
    EXPECT_EQ(FirstDrawn(session), 200'000) << "the new hour's file";

    // A step back from 12:10 leads to 11:10, 80 minutes before Now, and makes the period a
    // reviewed one that FollowFiles leaves alone.
    session.StepEarlier();
    session.FollowFiles();
    WaitForNews(session);
    EXPECT_EQ(session.ShownStart(), Now - 80 * 60) << "a reviewed period is not followed";
}

TEST_F(TrendSessionTest, AnExportRunsAloneAndSaysHowItEnded) {
    WriteHour(Now - Hour - 30 * 60, 100.0);
    const History polls;
    TrendSession session(PartsOf(&polls));
    session.SetFolder(folder_.Path());
    session.ShowOnly(0);
    EXPECT_FALSE(session.ExportReview("live.csv", false)) << "live: not a review";
    session.Review(Now - Hour - 30 * 60, Hour);
    // Asked for right after Review, with no wait for the reading to end, so an export does not
    // depend on the period having been drawn.
    ASSERT_TRUE(session.ExportReview("hour.csv", false));
    // The first export is still the session's, as its end has not been taken as news yet; a second
    // one is refused and not queued.
    EXPECT_FALSE(session.ExportReview("again.csv", false));
    WaitForNews(session);
    // WaitForNews ends by taking the news, which clears the job and leaves its outcome in the
    // status line.
    EXPECT_EQ(session.Export(), nullptr);
    EXPECT_EQ(session.StatusText().rfind("Saved 60 rows to \"hour.csv\".", 0), 0u)
        << session.StatusText();
    EXPECT_NE(changes_ & ExportChanged, 0u);
    // A single entry shows that neither the live attempt nor the second one finished a file.
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_["hour.csv"].rfind("\"Time\",\"T0\"\r\n2024-03-07 11:00:00,100.000\r\n", 0), 0u)
        << saved_["hour.csv"].substr(0, 80);
}

}  // namespace
}  // namespace tarnix
