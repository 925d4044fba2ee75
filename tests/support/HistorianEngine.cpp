/*
 * Gives tests access to a time series database server on the loopback address: it finds the
 * server's port, asks for stops and starts, and reads stored samples back. The constructor derives
 * a folder from an environment variable; the port is read from a file there, and Control leaves
 * its requests there as files. PointsOf picks the reader for the engine, and both readers turn CSV
 * replies into points holding a time in seconds and values in thousandths. HTTP traffic passes
 * through HttpRequest, which opens a fresh session for each call.
 */
#include "support/HistorianEngine.h"

#include <windows.h>
#include <winhttp.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "parsing/CsvReader.h"

namespace tarnix::testing {

namespace {

// Widens each char on its own without decoding, which is right for ASCII only. Statements and
// label matches have been through UrlEncoded before they get here.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

std::vector<std::string> SplitCsvLine(const std::string& line) {
    CsvReader reader(line, ',');
    std::vector<std::string> fields;
    reader.NextRecord(fields);
    return fields;
}

}  // namespace

std::string EngineName(EngineKind kind) {
    return kind == EngineKind::Influx ? "InfluxDB" : "VictoriaMetrics";
}

HistorianEngine::HistorianEngine(const std::string& which, EngineKind kind) : kind_(kind) {
    const char* unixFolder =
        std::getenv(kind == EngineKind::Influx ? "TARNIX_INFLUXD" : "TARNIX_VICTORIA");
    if (unixFolder == nullptr || *unixFolder == '\0') {
        return;
    }
    // A Unix path becomes one on drive Z:, so "/tmp/e" with "open" gives "Z:\tmp\e\open\". When
    // the variable is unset or empty, folder_ and port_ keep their initial values.
    folder_ = "Z:" + std::string(unixFolder) + "/" + which + "/";
    for (char& c : folder_) {
        if (c == '/') {
            c = '\\';
        }
    }
    // A missing or empty port file leaves port_ as it was, since the extraction fails before it
    // stores anything.
    std::ifstream portFile(folder_ + "port");
    portFile >> port_;
}

std::string HistorianEngine::WriteAddress(const std::string& database) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/write?db=" + database;
}

bool HistorianEngine::Control(const std::string& request) {
    const std::string file = folder_ + request;
    std::ofstream(file).put('\n');
    // The request is the file's presence, and its removal by the other side is the answer. 600
    // looks, 100 ms apart, allow about a minute before giving up.
    for (int k = 0; k < 600; ++k) {
        if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
            return true;
        }
        Sleep(100);
    }
    return false;
}

bool HistorianEngine::Stop() {
    return Control("stop");
}

bool HistorianEngine::Start() {
    return Control("start");
}

std::string HistorianEngine::Query(const std::string& statement,
                                   const std::string& database) const {
    std::string body;
    // InfluxDB wants statements that change something sent by POST, so only those beginning with
    // SELECT or SHOW, in capitals, go by GET. epoch=s makes times come back as whole seconds,
    // which InfluxPointsOf parses as integers.
    const int status = HttpRequest(
        port_,
        statement.rfind("SELECT", 0) == 0 || statement.rfind("SHOW", 0) == 0 ? "GET" : "POST",
        "/query?db=" + database + "&epoch=s&q=" + UrlEncoded(statement),
        "Accept: application/csv\r\n", body);
    // A failed request and an empty reply look the same to the caller.
    return status == 200 ? body : "";
}

std::vector<HistorianEngine::Point> HistorianEngine::PointsOf(const std::string& station,
                                                              const std::string& database) const {
    return kind_ == EngineKind::Influx ? InfluxPointsOf(station, database)
                                       : VictoriaPointsOf(station, database);
}

std::vector<HistorianEngine::Point> HistorianEngine::VictoriaPointsOf(
    const std::string& station, const std::string& database) const {
    // In a label's quoted value a backslash and a quote are escaped by a
    // backslash.
    auto quoted = [](const std::string& text) {
        std::string literal = "\"";
        for (const char c : text) {
            if (c == '\\' || c == '"') {
                literal += '\\';
            }
            literal += c;
        }
        return literal + '"';
    };
    std::string body;
    // VictoriaMetrics buffers fresh samples before a search can see them; without this flush,
    // points just written could be absent from the export.
    HttpRequest(port_, "GET", "/internal/force_flush", "", body);
    // An empty database leaves out the db label, so samples are then matched by station alone.
    const std::string match = "{__name__=~\"tarnix_T[0-9]+\",station=" + quoted(station) +
                              (database.empty() ? "" : ",db=" + quoted(database)) + "}";
    if (HttpRequest(port_, "GET",
                    "/api/v1/export/csv?format=__name__,__timestamp__:unix_s,__value__&start=0"
                    "&match[]=" +
                        UrlEncoded(match),
                    "", body) != 200) {
        return {};
    }
    // A line a sample: "tarnix_T17,1709805600,1296.731".
    std::map<std::int64_t, Point> points;
    std::istringstream lines(body);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = SplitCsvLine(line);
        if (fields.size() != 3 || fields[0].rfind("tarnix_", 0) != 0) {
            continue;
        }
        const std::int64_t second = std::stoll(fields[1]);
        // Samples arrive one value per line, so those sharing a second are gathered into one
        // point, created by the first of them. The map also puts the points in order of time.
        Point& point = points[second];
        point.utcSeconds = second;
        // The 7 characters of "tarnix_" are cut off, so the example line stores 1296731 under
        // "T17". Rounding, not truncating, absorbs the small error of the decimal as a double.
        point.thousandths[fields[0].substr(7)] = std::llround(std::stod(fields[2]) * 1000);
    }
    std::vector<Point> ordered;
    for (auto& [second, point] : points) {
        ordered.push_back(std::move(point));
    }
    return ordered;
}

std::vector<HistorianEngine::Point> HistorianEngine::InfluxPointsOf(
    const std::string& station, const std::string& database) const {
    // In a string literal a backslash and a quote are escaped by a backslash.
    std::string literal;
    for (const char c : station) {
        if (c == '\\' || c == '\'') {
            literal += '\\';
        }
        literal += c;
    }
    const std::string body =
        Query("SELECT * FROM tarnix WHERE station='" + literal + "'", database);
    std::vector<Point> points;
    std::istringstream lines(body);
    std::string line;
    std::vector<std::string> columns;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> fields = SplitCsvLine(line);
        // The first line that is not empty names the columns; later lines are matched to it by
        // position.
        if (columns.empty()) {
            columns = fields;
            continue;
        }
        Point point;
        // An empty cell means the point has no value in that column, so it is left out of the map
        // and not stored as 0. The capital T keeps "time" and "station" from being read as values.
        for (std::size_t k = 0; k < fields.size() && k < columns.size(); ++k) {
            if (columns[k] == "time") {
                point.utcSeconds = std::stoll(fields[k]);
            } else if (columns[k].size() > 1 && columns[k][0] == 'T' && !fields[k].empty()) {
                point.thousandths[columns[k]] = std::llround(std::stod(fields[k]) * 1000);
            }
        }
        points.push_back(point);
    }
    return points;
}

int HttpRequest(int port, const std::string& method, const std::string& pathAndQuery,
                const std::string& headers, std::string& body) {
    body.clear();
    // Stays 0 when no response arrives, which callers can tell from any HTTP status.
    int status = 0;
    HINTERNET session = WinHttpOpen(L"Tarnix test", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    HINTERNET connection = session != nullptr ? WinHttpConnect(session, L"127.0.0.1",
                                                               static_cast<INTERNET_PORT>(port), 0)
                                              : nullptr;
    HINTERNET request =
        connection != nullptr
            ? WinHttpOpenRequest(connection, Wide(method).c_str(), Wide(pathAndQuery).c_str(),
                                 nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0)
            : nullptr;
    const std::wstring wideHeaders = Wide(headers);
    // A failed open leaves the handles after it null, so this one test covers the whole chain. The
    // length of -1 lets WinHTTP measure the headers up to their terminating NUL.
    if (request != nullptr &&
        WinHttpSendRequest(
            request, wideHeaders.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : wideHeaders.c_str(),
            static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) != FALSE &&
        WinHttpReceiveResponse(request, nullptr) != FALSE) {
        DWORD code = 0;
        DWORD size = sizeof code;
        WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &code, &size, WINHTTP_NO_HEADER_INDEX);
        status = static_cast<int>(code);
        char piece[4096];
        DWORD read = 0;
        // A successful read of zero bytes marks the end of the body.
        while (WinHttpReadData(request, piece, sizeof piece, &read) != FALSE && read > 0) {
            body.append(piece, read);
        }
    }
    // Closed from the innermost handle outwards, the request before the connection and session it
    // was made from.
    for (HINTERNET handle : {request, connection, session}) {
        if (handle != nullptr) {
            WinHttpCloseHandle(handle);
        }
    }
    return status;
}

std::string UrlEncoded(const std::string& text) {
    std::string encoded;
    for (const char c : text) {
        // isalnum is undefined for negative values other than EOF, and a sign-extended byte would
        // print more than two hex digits. As unsigned, 0xC3 gives "%C3", which with its NUL just
        // fills hex; a space gives "%20".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            encoded += hex;
        }
    }
    return encoded;
}

}  // namespace tarnix::testing
