/*
 * Checks how an engine's HTTP answer to a batch of polls is turned into a verdict on that batch. A
 * table pairs each answer and the batch's size with the expected outcome, kind of failure, text
 * for the log and words for what was dropped; one loop passes each row through JudgeAnswer and
 * compares the results. The listing answers are built by a helper, so that the number of rejected
 * lines can be set against the size of the batch. A last answer, outside the table, checks the
 * length of the quoted text alone.
 */
#include "feed/FeedAnswer.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnix {
namespace {

using Outcome = FeedAnswer::Outcome;

// InfluxDB 3's answer to a write of which some or all lines were rejected:
// the rejected lines listed, numbered from 1.
std::string Influx3Listing(int firstLine, int rejected) {
    std::string body = R"({"error":"partial write of line protocol occurred","data":[)";
    for (int k = 0; k < rejected; ++k) {
        body += (k == 0 ? "" : ",");
        // The line's text holds an escaped "line_number" of its own, so the words occur twice in
        // each entry. Counting every occurrence would make 6 of 3 rejected lines; the table
        // expects 3.
        body +=
            R"({"original_line":"tarnix,station=Kiln\\ \"line_number\" T0=x 1","line_number":)" +
            std::to_string(firstLine + k) + R"(,"error_message":"invalid column type"})";
    }
    return body + "]}";
}

// Each whole answer an engine or a proxy gives, as its makers document it, and
// what it means for the batch of lines that was sent.
TEST(FeedAnswer, AWholeAnswerMeansWhatItsStatusAndWordsSayOfTheBatch) {
    // Serves two rows, with batches of 6000 and 5000 lines: a dropped count equal to the batch is
    // still a partial acceptance, unlike a listing that names every line.
    const std::string partial1 =
        "{\"error\":\"partial write: points beyond retention policy dropped=5000\"}";
    // The count of 1 checks the singular, "1 point".
    const std::string partial2 =
        "{\"code\":\"unprocessable entity\",\"message\":\"failure writing points to database: "
        "partial write: points beyond retention policy dropped=1\"}";
    const struct {
        const char* what;
        // Status, redirect address and body; the one row with a fourth value, false, has a body
        // that was read in part.
        EngineAnswer answer;
        // Decides what a listing means: 3 lines listed of 10 is a partial acceptance, 4 of 4 a
        // failure. With 100 listed of 150 the list may have been cut at its limit, so the number
        // rejected is unknown and the outcome is Uncounted.
        std::size_t lines;
        Outcome outcome;
        // Unreachable also covers engines that did answer, with 408, 429 or 503. The kind sets the
        // pace of the next tries: FeedHealth starts at one second for Unreachable and waits a
        // minute for Refused.
        FeedFailure failure;
        // Each CR or LF inside the body becomes a blank, hence two blanks in the 413 row, and one
        // at the end goes. An empty body leaves the status alone.
        std::string why;
        // A text and not a number, since an answer without a count still has to say "some points";
        // empty for every outcome but AcceptedPartly.
        const char* dropped;
    } cases[] = {
        {"stored", {204, "", ""}, 10, Outcome::Accepted, {}, "", ""},
        {"stored, with a body", {200, "", "{}"}, 10, Outcome::Accepted, {}, "", ""},
        // InfluxDB 1.x and 2.x count what they dropped.
        {"1.x partial",
         {400, "", partial1},
         6000,
         Outcome::AcceptedPartly,
         {},
         "HTTP 400: " + partial1,
         "5000 points"},
        // Points beyond the retention are never stored, even when they are all
        // of the batch: let go, said.
        {"1.x every point dropped",
         {400, "", partial1},
         5000,
         Outcome::AcceptedPartly,
         {},
         "HTTP 400: " + partial1,
         "5000 points"},
        {"2.x partial",
         {422, "", partial2},
         2,
         Outcome::AcceptedPartly,
         {},
         "HTTP 422: " + partial2,
         "1 point"},
        // InfluxDB 3 lists the lines it rejected, a hundred at the most.
        {"3 partial",
         {400, "", Influx3Listing(2, 3)},
         10,
         Outcome::AcceptedPartly,
         {},
         "HTTP 400: " + Influx3Listing(2, 3).substr(0, 300) + "...",
         "3 points"},
        {"3 every line",
         {400, "", Influx3Listing(1, 4)},
         4,
         Outcome::Failed,
         FeedFailure::Refused,
         "HTTP 400, all 4 rejected: " + Influx3Listing(1, 4).substr(0, 300) + "...",
         ""},
        {"3 a full list of a larger batch",
         {400, "", Influx3Listing(1, 100)},
         150,
         Outcome::Uncounted,
         FeedFailure::Refused,
         "HTTP 400: " + Influx3Listing(1, 100).substr(0, 300) + "...",
         ""},
        {"3 a full list of as many lines",
         {400, "", Influx3Listing(1, 100)},
         100,
         Outcome::Failed,
         FeedFailure::Refused,
         "HTTP 400, all 100 rejected: " + Influx3Listing(1, 100).substr(0, 300) + "...",
         ""},
        {"3 a list read in part",
         {400, "", Influx3Listing(1, 3), false},
         10,
         Outcome::Uncounted,
         FeedFailure::Refused,
         "HTTP 400: " + Influx3Listing(1, 3).substr(0, 300) + "...",
         ""},
        {"no count",
         {400, "", "partial write: field type conflict"},
         10,
         Outcome::AcceptedPartly,
         {},
         "HTTP 400: partial write: field type conflict",
         "some points"},
        {"413",
         {413, "", "<html>\r\nToo Large\r\n</html>"},
         10,
         Outcome::TooLarge,
         FeedFailure::Refused,
         "HTTP 413: <html>  Too Large  </html>",
         ""},
        {"307",
         {307, "http://other:8086/write", ""},
         10,
         Outcome::Failed,
         FeedFailure::Refused,
         "HTTP 307 to http://other:8086/write (a redirect, which the feed does not follow)",
         ""},
        {"302",
         {302, "", ""},
         10,
         Outcome::Failed,
         FeedFailure::Refused,
         "HTTP 302 to no address (a redirect, which the feed does not follow)",
         ""},
        {"404",
         {404, "", "{\"error\":\"database not found: \\\"nope\\\"\"}"},
         10,
         Outcome::Failed,
         FeedFailure::Refused,
         "HTTP 404: {\"error\":\"database not found: \\\"nope\\\"\"}",
         ""},
        {"401", {401, "", ""}, 10, Outcome::Failed, FeedFailure::Refused, "HTTP 401", ""},
        {"503",
         {503, "", "down\n"},
         10,
         Outcome::Failed,
         FeedFailure::Unreachable,
         "HTTP 503: down",
         ""},
        {"429", {429, "", ""}, 10, Outcome::Failed, FeedFailure::Unreachable, "HTTP 429", ""},
        {"408", {408, "", ""}, 10, Outcome::Failed, FeedFailure::Unreachable, "HTTP 408", ""},
    };
    for (const auto& c : cases) {
        const FeedAnswer answer = JudgeAnswer(c.answer, c.lines);
        EXPECT_EQ(answer.outcome, c.outcome) << c.what;
        // Rows that were accepted, wholly or in part, leave the failure as {}, which is a mere
        // filler, so it is not compared.
        if (answer.outcome != Outcome::Accepted && answer.outcome != Outcome::AcceptedPartly) {
            EXPECT_EQ(answer.failure, c.failure) << c.what;
        }
        EXPECT_EQ(answer.why, c.why) << c.what;
        EXPECT_EQ(answer.dropped, c.dropped) << c.what;
    }
    // An engine's long words are cut.
    const FeedAnswer chatty = JudgeAnswer({500, "", std::string(5000, 'x')}, 1);
    // The limit of 300 counts the engine's words only; the status before them and the dots after
    // them come on top.
    EXPECT_EQ(chatty.why, "HTTP 500: " + std::string(300, 'x') + "...");
}

}  // namespace
}  // namespace tarnix
