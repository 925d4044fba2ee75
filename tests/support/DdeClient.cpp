// A DDE client for the tests and the benchmark, run as a process of its own so
// that the server under test meets a real conversation from another program.
//
//   dde_client OUTPUT STEP...
//
// Steps (FORMAT is a clipboard format number, 1 for CF_TEXT; "*" for a name
// leaves it open to any server or topic):
//   connect SERVICE TOPIC    open a conversation; later steps use the newest
//   disconnect               close the newest conversation
//   request ITEM FORMAT      ask for the item's value once
//   hot ITEM FORMAT          start an advise loop that sends the data
//   warm ITEM FORMAT         start an advise loop that only says it changed
//   poke ITEM TEXT           send TEXT (and its NUL) to the item
//   execute COMMAND          send COMMAND to the topic
//   advised N                serve messages until N advises have arrived in all
//   disconnected             serve messages until the server ends the newest
//                            conversation
//   signal EVENT / await EVENT   set / wait for a named event, serving messages
//   cycle N SERVICE TOPIC    connect and disconnect N times
//
// OUTPUT receives one record per result and per advise, each a line
// "KIND SUBJECT RESULT SIZE" and then SIZE bytes of data and a line end.
#include <windows.h>

#include <ddeml.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/MessagePump.h"

namespace {

constexpr DWORD TransactionTimeoutMs = 10000;
constexpr DWORD WaitTimeoutMs = 30000;

DWORD instance = 0;
FILE* output = nullptr;
std::vector<HCONV> conversations;
int advises = 0;
int disconnects = 0;

void Record(const std::string& kind, const std::string& subject, const std::string& result,
            const std::string& data = {}) {
    std::fprintf(output, "%s %s %s %zu\n", kind.c_str(), subject.empty() ? "-" : subject.c_str(),
                 result.c_str(), data.size());
    std::fwrite(data.data(), 1, data.size(), output);
    std::fputc('\n', output);
    std::fflush(output);
}

std::string NameOf(HSZ hsz) {
    char name[256] = "";
    DdeQueryStringA(instance, hsz, name, sizeof name, CP_WINANSI);
    return name;
}

std::string Bytes(HDDEDATA data) {
    std::string bytes(DdeGetData(data, nullptr, 0, 0), '\0');
    DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), static_cast<DWORD>(bytes.size()), 0);
    return bytes;
}

HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV conv, HSZ, HSZ item, HDDEDATA data, ULONG_PTR,
                           ULONG_PTR) {
    switch (type) {
        case XTYP_ADVDATA:
            ++advises;
            if (data == nullptr) {
                Record("advise", NameOf(item), "nodata");
            } else {
                Record("advise", NameOf(item), "data", Bytes(data));
            }
            return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(DDE_FACK));
        case XTYP_DISCONNECT:
            ++disconnects;
            for (auto it = conversations.begin(); it != conversations.end(); ++it) {
                if (*it == conv) {
                    conversations.erase(it);
                    break;
                }
            }
            return nullptr;
        default:
            return nullptr;
    }
}

// Serves this thread's messages (DDE among them) until done() holds, or
// handle is set when given; false after the timeout.
template <typename Done>
bool Serve(Done done, HANDLE handle = nullptr) {
    return tarnix::test::ServeMessagesUntil(done, WaitTimeoutMs, handle, WaitTimeoutMs);
}

class Name {
public:
    explicit Name(const std::string& text)
        : hsz_(text == "*" || text.empty()
                   ? nullptr
                   : DdeCreateStringHandleA(instance, text.c_str(), CP_WINANSI)) {}
    ~Name() {
        if (hsz_ != nullptr) {
            DdeFreeStringHandle(instance, hsz_);
        }
    }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    operator HSZ() const { return hsz_; }

private:
    HSZ hsz_;
};

HCONV Current() {
    return conversations.empty() ? nullptr : conversations.back();
}

bool Connect(const std::string& service, const std::string& topic) {
    Name serviceName(service);
    Name topicName(topic);
    HCONV conv = DdeConnect(instance, serviceName, topicName, nullptr);
    if (conv != nullptr) {
        conversations.push_back(conv);
    }
    return conv != nullptr;
}

void Disconnect() {
    if (HCONV conv = Current()) {
        conversations.pop_back();
        DdeDisconnect(conv);
    }
}

const char* Outcome(bool ok) {
    return ok ? "ok" : "refused";
}

HDDEDATA Transact(const std::string& data, const std::string& item, UINT format, UINT type,
                  DWORD* status = nullptr) {
    Name itemName(item);
    DWORD result = 0;
    HDDEDATA answer = DdeClientTransaction(
        data.empty() ? nullptr : reinterpret_cast<LPBYTE>(const_cast<char*>(data.c_str())),
        data.empty() ? 0 : static_cast<DWORD>(data.size() + 1), Current(), itemName, format, type,
        TransactionTimeoutMs, &result);
    if (status != nullptr) {
        *status = result;
    }
    return answer;
}

// A poke or execute is taken only when the server's acknowledgement says so.
bool Acknowledged(const std::string& data, const std::string& item, UINT format, UINT type) {
    DWORD status = 0;
    return Transact(data, item, format, type, &status) != nullptr && (status & DDE_FACK) != 0;
}

bool Connected(HCONV conv) {
    CONVINFO info{};
    info.cb = sizeof info;
    return conv != nullptr && DdeQueryConvInfo(conv, QID_SYNC, &info) != 0 &&
           (info.wStatus & ST_CONNECTED) != 0;
}

HANDLE OpenNamedEvent(const std::string& name) {
    return OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name.c_str());
}

// Runs one step from args[at]; returns the index of the next one.
std::size_t Step(const std::vector<std::string>& args, std::size_t at) {
    const std::string& kind = args[at];
    auto arg = [&](std::size_t k) -> std::string {
        return at + k < args.size() ? args[at + k] : std::string();
    };
    if (kind == "connect") {
        Record(kind, arg(1) + ":" + arg(2), Outcome(Connect(arg(1), arg(2))));
        return at + 3;
    }
    if (kind == "disconnect") {
        Disconnect();
        Record(kind, "-", "ok");
        return at + 1;
    }
    if (kind == "request") {
        HDDEDATA data = Transact({}, arg(1), std::atoi(arg(2).c_str()), XTYP_REQUEST);
        if (data != nullptr) {
            Record(kind, arg(1), "data", Bytes(data));
            DdeFreeDataHandle(data);
        } else {
            Record(kind, arg(1), "refused");
        }
        return at + 3;
    }
    if (kind == "hot" || kind == "warm") {
        const UINT type = kind == "hot" ? XTYP_ADVSTART : XTYP_ADVSTART | XTYPF_NODATA;
        Record(kind, arg(1), Outcome(Transact({}, arg(1), std::atoi(arg(2).c_str()), type)));
        return at + 3;
    }
    if (kind == "poke") {
        Record(kind, arg(1), Outcome(Acknowledged(arg(2), arg(1), CF_TEXT, XTYP_POKE)));
        return at + 3;
    }
    if (kind == "execute") {
        Record(kind, arg(1), Outcome(Acknowledged(arg(1), {}, 0, XTYP_EXECUTE)));
        return at + 2;
    }
    if (kind == "advised") {
        const int wanted = std::atoi(arg(1).c_str());
        Record(kind, arg(1), Serve([&] { return advises >= wanted; }) ? "ok" : "timeout");
        return at + 2;
    }
    if (kind == "disconnected") {
        // Some DDEML versions end the conversation without calling back.
        HCONV conv = Current();
        Record(kind, "-",
               Serve([&] { return disconnects > 0 || !Connected(conv); }) ? "ok" : "timeout");
        return at + 1;
    }
    if (kind == "signal" || kind == "await") {
        HANDLE event = OpenNamedEvent(arg(1));
        bool ok = event != nullptr;
        if (ok && kind == "signal") {
            ok = SetEvent(event);
        } else if (ok) {
            ok = Serve([] { return false; }, event);
        }
        if (event != nullptr) {
            CloseHandle(event);
        }
        Record(kind, arg(1), ok ? "ok" : "failed");
        return at + 2;
    }
    if (kind == "cycle") {
        const int times = std::atoi(arg(1).c_str());
        int connected = 0;
        for (int k = 0; k < times; ++k) {
            if (Connect(arg(2), arg(3))) {
                ++connected;
                Disconnect();
            }
        }
        Record(kind, arg(2) + ":" + arg(3), connected == times ? "ok" : "failed",
               std::to_string(connected));
        return at + 4;
    }
    Record("unknown", kind, "failed");
    return args.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dde_client OUTPUT STEP...\n");
        return 2;
    }
    output = std::fopen(argv[1], "wb");
    if (output == nullptr) {
        return 2;
    }
    if (DdeInitializeA(&instance, Callback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        Record("initialize", "-", "failed");
        return 1;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (std::size_t at = 0; at < args.size();) {
        at = Step(args, at);
    }
    while (!conversations.empty()) {
        Disconnect();
    }
    DdeUninitialize(instance);
    std::fclose(output);
    return 0;
}
