#include "common/Incident.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using Lines = std::vector<std::string>;

std::string EndLine(const std::string& polls) {
    return "Errors ended after " + polls + ".";
}

// One poll: the failure happened (with that poll's line) or it did not.
void Poll(Incident& incident, const char* line) {
    if (line != nullptr) {
        incident.Happened(line);
    } else {
        incident.End(EndLine);
    }
}

TEST(Incident, ReportsTheStartAndTheEndOfEachRunOfFailures) {
    const struct {
        const char* what;
        std::vector<const char*> polls;  // null: a poll without the failure
        Lines lines;
    } cases[] = {
        {"never fails", {nullptr, nullptr}, {}},
        {"one failing poll", {"error 1", nullptr}, {"error 1", "Errors ended after 1 poll."}},
        {"a hundred failing polls keep their first line",
         std::vector<const char*>(100, "error 1"),
         {"error 1"}},
        {"later lines of one incident are not reported",
         {"error 1", "error 2", "error 3", nullptr, nullptr},
         {"error 1", "Errors ended after 3 polls."}},
        {"a failure after the end starts a new incident",
         {"error 1", "error 1", nullptr, "error 2", nullptr},
         {"error 1", "Errors ended after 2 polls.", "error 2", "Errors ended after 1 poll."}},
        {"an incident started without a line ends without one",
         {"", "error 2", nullptr, "error 3", nullptr},
         {"error 3", "Errors ended after 1 poll."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ReportedLines reported;
        Incident incident(reported);
        for (const char* line : c.polls) {
            Poll(incident, line);
        }
        EXPECT_EQ(reported.Lines(), c.lines);
    }
}

TEST(Incident, SaysWhichPollStartedItAndHowLongItHasLasted) {
    testing::ReportedLines reported;
    Incident incident(reported);
    EXPECT_FALSE(incident.Going());
    EXPECT_TRUE(incident.Happened("error"));
    EXPECT_FALSE(incident.Happened("error"));
    EXPECT_TRUE(incident.Going());
    EXPECT_EQ(incident.Polls(), 2);
    incident.End(EndLine);
    EXPECT_FALSE(incident.Going());
    EXPECT_EQ(incident.Polls(), 0);
    EXPECT_TRUE(incident.Happened("error"));
}

TEST(Incident, BuildsNoEndLineWhileNothingIsGoingOn) {
    testing::ReportedLines reported;
    Incident incident(reported);
    int built = 0;
    for (int poll = 0; poll < 3; ++poll) {
        incident.End([&](const std::string& polls) {
            ++built;
            return polls;
        });
    }
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(reported.Lines().empty());
}

}  // namespace
}  // namespace tarnix
