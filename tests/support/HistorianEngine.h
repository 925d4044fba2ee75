// The engines the test run started (tests/feed/influxd and
// tests/feed/victoria-metrics), as the Windows tests reach them: their ports,
// stopping and starting one, and reading back what a station's points hold.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tarnix::testing {

enum class EngineKind { Influx, Victoria };

inline constexpr EngineKind AllEngines[] = {EngineKind::Influx, EngineKind::Victoria};

// "InfluxDB", "VictoriaMetrics".
std::string EngineName(EngineKind kind);

// A test's name from the engine it runs against.
struct EngineTestName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& test) const {
        return EngineName(test.param);
    }
};

class HistorianEngine {
public:
    // InfluxDB's "open" (no login) or "auth" (user "tarnix", password
    // "right"), in the folder the environment variable TARNIX_INFLUXD names;
    // VictoriaMetrics' "single", "node1", "node2" or "agent" (a vmagent
    // replicating to both nodes), in the one TARNIX_VICTORIA names.
    explicit HistorianEngine(const std::string& which, EngineKind kind = EngineKind::Influx);

    // False when the run started no engine (the test is then skipped).
    bool Running() const { return port_ != 0; }
    int Port() const { return port_; }
    EngineKind Kind() const { return kind_; }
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
    // matched as a string literal of the engine's query language. In
    // VictoriaMetrics the database is the label "db", and an empty one
    // matches any (points written to /api/v2/write carry none).
    std::vector<Point> PointsOf(const std::string& station,
                                const std::string& database = "plant") const;
    // An InfluxQL statement's answer (a GET of /query), as CSV; InfluxDB only.
    std::string Query(const std::string& statement, const std::string& database = "plant") const;

private:
    bool Control(const std::string& request);
    std::vector<Point> InfluxPointsOf(const std::string& station,
                                      const std::string& database) const;
    std::vector<Point> VictoriaPointsOf(const std::string& station,
                                        const std::string& database) const;

    EngineKind kind_;
    std::string folder_;  // Windows path, ending in a backslash
    int port_ = 0;
};

// GET or POST over HTTP to 127.0.0.1: the status, and the body in body.
int HttpRequest(int port, const std::string& method, const std::string& pathAndQuery,
                const std::string& headers, std::string& body);

std::string UrlEncoded(const std::string& text);

}  // namespace tarnix::testing
