/*
 * Checks the log behind the event log window and its button: a bounded list of lines, a selection
 * that can follow the newest line, and observers that are told of changes. The tests use no
 * window; they add lines, then read the caption, selection and kept lines back from the same log.
 * An observer is called once on subscribing and again for an added line, so callbacks that read
 * the last line first check for an empty log.
 */
#include "windows/EventLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarnix {
namespace {

void AddNumbered(EventLog& log, int from, int to) {
    for (int i = from; i <= to; ++i) {
        log.Add("line " + std::to_string(i));
    }
}

TEST(EventLog, CaptionCountsLinesThenSays64Plus) {
    EventLog log;
    EXPECT_EQ(log.ButtonCaption(), "Event Log");
    log.Add("Reinitialized.");
    EXPECT_EQ(log.ButtonCaption(), "View Log(1)");
    // The first line counts as number 1, so adding 2 to 64 fills the log exactly without dropping
    // anything.
    AddNumbered(log, 2, 64);
    EXPECT_EQ(log.ButtonCaption(), "View Log(64)");
    EXPECT_EQ(log.Lines().front(), "Reinitialized.");
    log.Add("line 65");
    EXPECT_EQ(log.ButtonCaption(), "View Log(64+)");
    EXPECT_EQ(log.Lines().size(), 64u);
    EXPECT_EQ(log.Lines().front(), "line 2");
    EXPECT_EQ(log.Lines().back(), "line 65");
    AddNumbered(log, 66, 200);
    EXPECT_EQ(log.ButtonCaption(), "View Log(64+)");
    // With 200 lines added and 64 kept, the oldest one left is 200 - 63 = 137.
    EXPECT_EQ(log.Lines().front(), "line 137");
}

TEST(EventLog, SelectionFollowsOnlyFromTheLastLine) {
    EventLog log;
    AddNumbered(log, 1, 3);
    EXPECT_EQ(log.Selected(), 2);  // nothing selected: follows
    log.Select(0);
    AddNumbered(log, 4, 5);
    EXPECT_EQ(log.Selected(), 0);  // user's choice kept
    log.Select(4);
    log.Add("line 6");
    EXPECT_EQ(log.Selected(), 5);  // on the last line: follows
    log.Select(EventLog::NoSelection);
    log.Add("line 7");
    EXPECT_EQ(log.Selected(), 6);
}

TEST(EventLog, DroppingTheSelectedOldestLineClearsTheSelection) {
    EventLog log;
    AddNumbered(log, 1, 64);
    log.Select(0);
    log.Add("line 65");
    EXPECT_EQ(log.Selected(), EventLog::NoSelection);
    log.Add("line 66");  // nothing selected: follows again
    EXPECT_EQ(log.Selected(), 63);
    EXPECT_EQ(log.Lines()[63], "line 66");

    log.Select(10);  // "line 13"
    log.Add("line 67");
    EXPECT_EQ(log.Selected(), 9);
    EXPECT_EQ(log.Lines()[9], "line 13");
}

TEST(EventLog, LateObserverSeesEarlierLines) {
    EventLog log;
    log.Add("Error: Invalid interval \"abc\" on the command line.");
    std::string caption;
    int calls = 0;
    const Subscription subscription = log.Subscribe([&](const EventLog& l) {
        caption = l.ButtonCaption();
        ++calls;
    });
    EXPECT_EQ(caption, "View Log(1)");
    log.Add("Reinitialized.");
    EXPECT_EQ(caption, "View Log(2)");
    // One call came from subscribing and one from the second line.
    EXPECT_EQ(calls, 2);
}

TEST(EventLog, LinesAddedCountsDroppedLinesToo) {
    EventLog log;
    EXPECT_EQ(log.LinesAdded(), 0u);
    AddNumbered(log, 1, 70);
    EXPECT_EQ(log.LinesAdded(), 70u);
    EXPECT_EQ(log.Lines().size(), 64u);
}

TEST(EventLog, ObserversWhoseSubscriptionEndedAreNoLongerCalled) {
    EventLog log;
    std::vector<std::string> seen;
    Subscription first = log.Subscribe([&](const EventLog& l) {
        if (!l.Lines().empty()) {
            seen.push_back("first " + l.Lines().back());
        }
    });
    auto second = std::make_unique<Subscription>(log.Subscribe([&](const EventLog& l) {
        if (!l.Lines().empty()) {
            seen.push_back("second " + l.Lines().back());
        }
    }));
    log.Add("a");
    first.End();
    log.Add("b");
    second.reset();  // a window going away ends its subscription with it
    log.Add("c");
    EXPECT_EQ(seen, (std::vector<std::string>{"first a", "second a", "second b"}));
}

TEST(EventLog, ASubscriptionMayOutliveTheLog) {
    int calls = 0;
    // Declared outside the block so that it is still there when the log is destroyed; End must
    // then cope with a log that is gone.
    Subscription subscription;
    {
        EventLog log;
        subscription = log.Subscribe([&](const EventLog&) { ++calls; });
        log.Add("a");
    }
    subscription.End();
    EXPECT_EQ(calls, 2);
}

TEST(EventLog, AnObserverMayEndOthersSubscriptionsOrLogWhileBeingTold) {
    EventLog log;
    std::vector<std::string> seen;
    Subscription later;
    bool reported = false;
    const Subscription first = log.Subscribe([&](const EventLog& l) {
        // Subscribing calls this at once on an empty log, where back() would be undefined.
        if (l.Lines().empty()) {
            return;
        }
        seen.push_back("first " + l.Lines().back());
        later.End();  // a window going away while the log reports
        if (!reported) {
            // Set before the nested Add, because that line is reported to this observer too and
            // would otherwise add another without end.
            reported = true;
            log.Add("reported from an observer");
        }
    });
    later = log.Subscribe([&](const EventLog& l) {
        if (!l.Lines().empty()) {
            seen.push_back("later " + l.Lines().back());
        }
    });
    log.Add("a");
    // The second observer sees neither line: its subscription ends during the report of "a",
    // before its own turn comes.
    EXPECT_EQ(seen, (std::vector<std::string>{"first a", "first reported from an observer"}));
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace tarnix
