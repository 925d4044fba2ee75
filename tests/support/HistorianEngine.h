// The InfluxDB servers the test run started (tests/feed/influxd), as the
// Windows tests reach them: their ports, stopping and starting one, and
// reading back what a station's points hold.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tarnix::testing {

class HistorianEngine {
public:
    // "open" (no login) or "auth" (user "tarnix", password "right"); the
    // folder comes from the environment variable TARNIX_INFLUXD.
    explicit HistorianEngine(const std::string& which);

    // False when the run started no engine (the test is then skipped).
    bool Running() const { return port_ != 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/write?db=<database>".
    std::string WriteAddress(const std::string& database = "plant") const;

    // Stops or starts the engine and waits until it has; false when it did
    // not within a minute.
    bool Stop();
    bool Start();

    struct Point {
        std::int64_t utcSeconds = 0;
        // Field name ("T17") to its value in thousandths.
        std::map<std::string, std::int64_t> thousandths;

        friend bool operator==(const Point&, const Point&) = default;
        friend void PrintTo(const Point& point, std::ostream* out) {
            *out << point.utcSeconds << " (" << point.thousandths.size() << " fields)";
        }
    };
    // Every point of station in the database, oldest first; the station is
    // matched as a string literal of the engine's query language.
    std::vector<Point> PointsOf(const std::string& station,
                                const std::string& database = "plant") const;
    // An InfluxQL statement's answer (a GET of /query), as CSV.
    std::string Query(const std::string& statement, const std::string& database = "plant") const;

private:
    bool Control(const std::string& request);

    std::string folder_;  // Windows path, ending in a backslash
    int port_ = 0;
};

// GET or POST over HTTP to 127.0.0.1: the status, and the body in body.
int HttpRequest(int port, const std::string& method, const std::string& pathAndQuery,
                const std::string& headers, std::string& body);

std::string UrlEncoded(const std::string& text);

}  // namespace tarnix::testing
