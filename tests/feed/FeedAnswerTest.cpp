#include "feed/FeedAnswer.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnix {
namespace {

using Outcome = FeedAnswer::Outcome;

// Each whole answer an engine or a proxy gives, and what it means for the
// batch that was sent.
TEST(FeedAnswer, AWholeAnswerMeansWhatItsStatusAndWordsSay) {
    const struct {
        int status;
        const char* location;
        std::string words;
        Outcome outcome;
        FeedFailure failure;
        const char* why;
        const char* dropped;
    } cases[] = {
        {204, "", "", Outcome::Accepted, FeedFailure::Unreachable, "", ""},
        {200, "", "{}", Outcome::Accepted, FeedFailure::Unreachable, "", ""},
        {400, "", "{\"error\":\"partial write: points beyond retention policy dropped=5000\"}",
         Outcome::AcceptedPartly, FeedFailure::Unreachable,
         "HTTP 400: {\"error\":\"partial write: points beyond retention policy dropped=5000\"}",
         "5000 points"},
        {422, "", "{\"code\":\"unprocessable entity\",\"message\":\"partial write: dropped=1\"}",
         Outcome::AcceptedPartly, FeedFailure::Unreachable,
         "HTTP 422: {\"code\":\"unprocessable entity\",\"message\":\"partial write: dropped=1\"}",
         "1 point"},
        {400, "", "partial write: field type conflict", Outcome::AcceptedPartly,
         FeedFailure::Unreachable, "HTTP 400: partial write: field type conflict", "some points"},
        {413, "", "<html>\r\nToo Large\r\n</html>", Outcome::TooLarge, FeedFailure::Refused,
         "HTTP 413: <html>  Too Large  </html>", ""},
        {307, "http://other:8086/write", "", Outcome::Failed, FeedFailure::Refused,
         "HTTP 307 to http://other:8086/write (a redirect, which the feed does not follow)", ""},
        {302, "", "", Outcome::Failed, FeedFailure::Refused,
         "HTTP 302 to no address (a redirect, which the feed does not follow)", ""},
        {404, "", "{\"error\":\"database not found: \\\"nope\\\"\"}", Outcome::Failed,
         FeedFailure::Refused, "HTTP 404: {\"error\":\"database not found: \\\"nope\\\"\"}", ""},
        {401, "", "", Outcome::Failed, FeedFailure::Refused, "HTTP 401", ""},
        {503, "", "down\n", Outcome::Failed, FeedFailure::Unreachable, "HTTP 503: down", ""},
        {429, "", "", Outcome::Failed, FeedFailure::Unreachable, "HTTP 429", ""},
        {408, "", "", Outcome::Failed, FeedFailure::Unreachable, "HTTP 408", ""},
    };
    for (const auto& c : cases) {
        const FeedAnswer answer = JudgeAnswer(c.status, c.location, c.words);
        EXPECT_EQ(answer.outcome, c.outcome) << c.status << " " << c.words;
        if (answer.outcome == Outcome::Failed) {
            EXPECT_EQ(answer.failure, c.failure) << c.status;
        }
        EXPECT_EQ(answer.why, c.why) << c.status;
        EXPECT_EQ(answer.dropped, c.dropped) << c.status;
    }
    // An engine's long words are cut.
    const FeedAnswer chatty = JudgeAnswer(500, "", std::string(5000, 'x'));
    EXPECT_EQ(chatty.why, "HTTP 500: " + std::string(300, 'x') + "...");
}

}  // namespace
}  // namespace tarnix
