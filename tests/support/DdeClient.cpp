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
//                            (those already posted when it is set included)
//   cycle N SERVICE TOPIC    connect and disconnect N times
//   stop ITEM FORMAT         end the advise loop on the item
//
// Raw steps speak the DDE messages themselves from one window, as programs
// without the DDE management library do, and can break the protocol's rules:
//   raw-window               speak from a new window from now on (as a client
//                            with a window per conversation does)
//   raw-connect SERVICE TOPIC N   ask N times for a conversation; later raw
//                                 steps use the newest
//   raw-advise ITEM FORMAT ACKREQ start a hot link, asking to acknowledge each
//                                 update when ACKREQ is 1
//   raw-acks on|off|hold     acknowledge updates that ask for it (the default),
//                            never, or only at the next raw-ack step
//   raw-ack                  acknowledge the update held back
//   exit                     end the program at once, leaving every
//                            conversation open
//
// OUTPUT receives one record per result and per advise, each a line
// "KIND SUBJECT RESULT SIZE" and then SIZE bytes of data and a line end.
#include <windows.h>

#include <dde.h>
#include <ddeml.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The raw conversations' window and its partners, newest last.
HWND rawWindow = nullptr;
std::vector<HWND> rawServers;
enum class RawAcks { On, Off, Hold } rawAcks = RawAcks::On;
int rawAnswers = 0;
bool rawAnswerPositive = false;
// An update whose acknowledgement is held back: its server and item atom.
HWND heldServer = nullptr;
ATOM heldItem = 0;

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

bool UnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

std::string AtomName(ATOM atom) {
    char name[256] = "";
    const UINT length = GlobalGetAtomNameA(atom, name, sizeof name);
    return std::string(name, length);
}

void PostAck(HWND server, ATOM item) {
    PostMessageA(server, WM_DDE_ACK, reinterpret_cast<WPARAM>(rawWindow),
                 PackDDElParam(WM_DDE_ACK, 0x8000, item));
}

void OnRawData(HWND server, LPARAM lParam) {
    UINT_PTR block = 0;
    UINT_PTR item = 0;
    UnpackDDElParam(WM_DDE_DATA, lParam, &block, &item);
    FreeDDElParam(WM_DDE_DATA, lParam);
    const auto data = reinterpret_cast<HGLOBAL>(block);
    const std::string name = AtomName(static_cast<ATOM>(item));
    bool ackRequested = false;
    ++advises;
    if (data == nullptr) {
        Record("advise", name, "nodata");
    } else {
        constexpr std::size_t header = offsetof(DDEDATA, Value);
        const auto* bytes = static_cast<const char*>(GlobalLock(data));
        const std::size_t size = GlobalSize(data);
        DDEDATA flags{};
        std::memcpy(&flags, bytes, header);
        ackRequested = flags.fAckReq != 0;
        Record("advise", name, "data", std::string(bytes + header, size - header));
        GlobalUnlock(data);
        GlobalFree(data);
    }
    if (ackRequested && rawAcks == RawAcks::On) {
        PostAck(server, static_cast<ATOM>(item));
    } else if (ackRequested && rawAcks == RawAcks::Hold && heldItem == 0) {
        heldServer = server;
        heldItem = static_cast<ATOM>(item);
    } else {
        GlobalDeleteAtom(static_cast<ATOM>(item));
    }
}

LRESULT CALLBACK RawWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto partner = reinterpret_cast<HWND>(wParam);
    switch (message) {
        case WM_DDE_ACK:
            if (InSendMessage()) {
                // A server's answer to an initiate: a conversation, named in
                // atoms for the client to delete.
                rawServers.push_back(partner);
                GlobalDeleteAtom(LOWORD(lParam));
                GlobalDeleteAtom(HIWORD(lParam));
                return TRUE;
            } else {
                UINT_PTR status = 0;
                UINT_PTR item = 0;
                UnpackDDElParam(WM_DDE_ACK, lParam, &status, &item);
                FreeDDElParam(WM_DDE_ACK, lParam);
                if (item != 0) {
                    GlobalDeleteAtom(static_cast<ATOM>(item));
                }
                rawAnswerPositive = (status & 0x8000) != 0;
                ++rawAnswers;
            }
            return 0;
        case WM_DDE_DATA:
            OnRawData(partner, lParam);
            return 0;
        case WM_DDE_TERMINATE:
            for (auto it = rawServers.begin(); it != rawServers.end(); ++it) {
                if (*it == partner) {
                    rawServers.erase(it);
                    ++disconnects;
                    PostMessageA(partner, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
                    break;
                }
            }
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND RawWindow() {
    if (rawWindow == nullptr) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RawWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TarnixTestRawDdeClient";
        RegisterClassA(&windowClass);
        rawWindow = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                    nullptr, windowClass.hInstance, nullptr);
    }
    return rawWindow;
}

// Asks every top-level window for a conversation, as a raw client does; the
// answers arrive inside the call.
int RawConnect(const std::string& service, const std::string& topic, int times) {
    const std::size_t before = rawServers.size();
    for (int k = 0; k < times; ++k) {
        const ATOM serviceAtom = GlobalAddAtomA(service.c_str());
        const ATOM topicAtom = GlobalAddAtomA(topic.c_str());
        SendMessageTimeoutA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(RawWindow()),
                            MAKELPARAM(serviceAtom, topicAtom), SMTO_ABORTIFHUNG, 5000, nullptr);
        GlobalDeleteAtom(serviceAtom);
        GlobalDeleteAtom(topicAtom);
    }
    return static_cast<int>(rawServers.size() - before);
}

bool RawAdvise(const std::string& item, UINT format, bool ackRequested) {
    if (rawServers.empty()) {
        return false;
    }
    HGLOBAL options = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, sizeof(DDEADVISE));
    auto* advise = static_cast<DDEADVISE*>(GlobalLock(options));
    advise->fAckReq = ackRequested ? 1 : 0;
    advise->cfFormat = static_cast<short>(format);
    GlobalUnlock(options);
    const ATOM itemAtom = GlobalAddAtomA(item.c_str());
    const int answers = rawAnswers;
    PostMessageA(rawServers.back(), WM_DDE_ADVISE, reinterpret_cast<WPARAM>(rawWindow),
                 PackDDElParam(WM_DDE_ADVISE, reinterpret_cast<UINT_PTR>(options), itemAtom));
    const bool answered = Serve([&] { return rawAnswers > answers; });
    // Taken, the options are the server's; under Wine it had a copy.
    if (!rawAnswerPositive || UnderWine()) {
        GlobalFree(options);
    }
    return answered && rawAnswerPositive;
}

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
            // What was posted before the event was set is taken too.
            ok = Serve([] { return false; }, event) && Serve([] { return true; });
        }
        if (event != nullptr) {
            CloseHandle(event);
        }
        Record(kind, arg(1), ok ? "ok" : "failed");
        return at + 2;
    }
    if (kind == "stop") {
        Record(kind, arg(1),
               Outcome(Transact({}, arg(1), std::atoi(arg(2).c_str()), XTYP_ADVSTOP) != nullptr));
        return at + 3;
    }
    if (kind == "raw-window") {
        rawWindow = nullptr;  // the next raw step makes another
        Record(kind, "-", "ok");
        return at + 1;
    }
    if (kind == "raw-connect") {
        const int wanted = std::atoi(arg(3).c_str());
        const int connected = RawConnect(arg(1), arg(2), wanted);
        Record(kind, arg(1) + ":" + arg(2), connected == wanted ? "ok" : "refused",
               std::to_string(connected));
        return at + 4;
    }
    if (kind == "raw-advise") {
        Record(kind, arg(1), Outcome(RawAdvise(arg(1), std::atoi(arg(2).c_str()), arg(3) == "1")));
        return at + 4;
    }
    if (kind == "raw-acks") {
        rawAcks = arg(1) == "off" ? RawAcks::Off : arg(1) == "hold" ? RawAcks::Hold : RawAcks::On;
        Record(kind, arg(1), "ok");
        return at + 2;
    }
    if (kind == "raw-ack") {
        const bool held = heldItem != 0;
        if (held) {
            PostAck(heldServer, heldItem);
            heldItem = 0;
        }
        Record(kind, "-", held ? "ok" : "failed");
        return at + 1;
    }
    if (kind == "exit") {
        Record(kind, "-", "ok");
        std::fclose(output);
        ExitProcess(0);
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
    for (HWND server : rawServers) {
        PostMessageA(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(rawWindow), 0);
    }
    // An update still held unacknowledged: its atom is the client's to delete.
    if (heldItem != 0) {
        GlobalDeleteAtom(heldItem);
    }
    DdeUninitialize(instance);
    std::fclose(output);
    return 0;
}
