#include "publish/DdeServer.h"

#include <algorithm>

#include "common/Exception.h"
#include "publish/DdeNames.h"
#include "publish/DdeTable.h"

namespace tarnix {

namespace {

// DDEML's callback carries no pointer of ours; the program has one server.
DdeServer* theServer = nullptr;

// True under Wine, whose DDEML posts one global atom to all links of an advise.
bool DdePostAdviseSharesOneAtom() {
    static const bool wine =
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

std::string DdeErrorText(DWORD instance) {
    return "DDE error " + std::to_string(DdeGetLastError(instance));
}

}  // namespace

DdeServer::DdeServer(Reporter& reporter) : reporter_(reporter), adviseErrors_(reporter) {
    if (theServer != nullptr) {
        throw Exception("The program already has a DDE server");
    }
    const UINT result =
        DdeInitializeA(&instance_, Callback,
                       APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS, 0);
    if (result != DMLERR_NO_ERROR) {
        throw Exception("Cannot start DDE, DDE error " + std::to_string(result));
    }
    theServer = this;
    try {
        topic_ = CreateString(DdeTopicName);
        char path[MAX_PATH + 1];
        const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
        RegisterService(DdeServiceNameOf(std::string_view(path, length)));
    } catch (...) {
        Shutdown();
        throw;
    }
}

DdeServer::~DdeServer() {
    Shutdown();
}

void DdeServer::Shutdown() {
    closing_ = true;
    UnregisterService();
    if (topic_ != nullptr) {
        DdeFreeStringHandle(instance_, topic_);
        topic_ = nullptr;
    }
    DdeUninitialize(instance_);
    theServer = nullptr;
}

HSZ DdeServer::CreateString(std::string_view text) const {
    const std::string name(text);
    HSZ hsz = DdeCreateStringHandleA(instance_, name.c_str(), CP_WINANSI);
    if (hsz == nullptr) {
        throw Exception("Cannot create the DDE name \"" + name + "\", " + DdeErrorText(instance_));
    }
    return hsz;
}

void DdeServer::RegisterService(const std::string& service) {
    HSZ hsz = DdeCreateStringHandleA(instance_, service.c_str(), CP_WINANSI);
    if (hsz == nullptr || DdeNameService(instance_, hsz, nullptr, DNS_REGISTER) == nullptr) {
        const std::string error = DdeErrorText(instance_);
        if (hsz != nullptr) {
            DdeFreeStringHandle(instance_, hsz);
        }
        throw Exception("Cannot register the DDE service name \"" + service + "\", " + error);
    }
    service_ = hsz;
    serviceName_ = service;
}

void DdeServer::UnregisterService() {
    if (service_ == nullptr) {
        return;
    }
    DdeNameService(instance_, service_, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(instance_, service_);
    service_ = nullptr;
    serviceName_.clear();
}

void DdeServer::SetServiceName(std::string_view name) {
    UnregisterService();
    RegisterService(DdeServiceNameOf(name));
}

void DdeServer::PublishTable(const Readings& readings, char decimalSeparator) {
    PublishTable(DdeTableText(readings, decimalSeparator));
}

void DdeServer::PublishTable(std::string_view tableText) {
    item_.SetText(std::string(tableText));
    // DDEML asks for each link's data (XTYP_ADVREQ) inside DdePostAdvise, so
    // hot links get the one-line value. Without an advise loop there is nobody
    // to tell, and the call is skipped: Wine's DDEML leaves a global atom behind
    // for every advise that reaches no link.
    const int loops = AdviseLoopCount();
    if (loops > 0) {
        const std::string itemName(DdeItemName);
        // Wine's DdePostAdvise adds the item's global atom once and posts it to
        // every link, and each client deletes it on receipt: from the second
        // link on the name is gone before the client reads it, and that client
        // drops the data. The references it misses are added here; Windows adds
        // one per message itself.
        if (DdePostAdviseSharesOneAtom()) {
            for (int k = 1; k < loops; ++k) {
                GlobalAddAtomA(itemName.c_str());
            }
        }
        HSZ item = DdeCreateStringHandleA(instance_, itemName.c_str(), CP_WINANSI);
        // One data handle of our own answers every link's XTYP_ADVREQ.
        adviseData_ = item == nullptr ? nullptr : ItemData(item, HDATA_APPOWNED);
        // A link whose program is gone without ending its conversation makes
        // every advise fail until the conversation ends: told once.
        if (adviseData_ == nullptr || !DdePostAdvise(instance_, topic_, item)) {
            adviseErrors_.Happened("Cannot advise the DDE links, " + DdeErrorText(instance_));
        } else {
            adviseErrors_.End([](const std::string& polls) {
                return "DDE advise errors ended after " + polls + ".";
            });
        }
        if (adviseData_ != nullptr) {
            DdeFreeDataHandle(adviseData_);
            adviseData_ = nullptr;
        }
        if (item != nullptr) {
            DdeFreeStringHandle(instance_, item);
        }
    }
    item_.SetLinesFromText(tableText);
}

HDDEDATA CALLBACK DdeServer::Callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                                      HDDEDATA, ULONG_PTR, ULONG_PTR) {
    if (theServer == nullptr || theServer->closing_) {
        return nullptr;
    }
    // Nothing may unwind through DDEML; a failing observer is reported instead.
    try {
        return theServer->Transaction(type, format, conv, hsz1, hsz2);
    } catch (const std::exception& e) {
        theServer->reporter_.Report(std::string("DDE: ") + e.what());
    } catch (...) {
        theServer->reporter_.Report("DDE: unexpected error");
    }
    return nullptr;
}

HDDEDATA DdeServer::Transaction(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2) {
    switch (type) {
        case XTYP_CONNECT:  // hsz1 topic, hsz2 service
            return reinterpret_cast<HDDEDATA>(
                static_cast<ULONG_PTR>(IsTopic(hsz1) && IsService(hsz2)));
        case XTYP_WILDCONNECT:
            return WildConnect(hsz1, hsz2);
        case XTYP_CONNECT_CONFIRM:
            if (IsTopic(hsz1)) {
                Opened(conv);
            }
            return nullptr;
        case XTYP_DISCONNECT:
            Closed(conv);
            return nullptr;
        case XTYP_ADVSTART:
            if (!ServesItem(hsz2, format)) {
                return nullptr;
            }
            SetAdvising(conv, true);
            return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(TRUE));
        case XTYP_ADVSTOP:
            SetAdvising(conv, false);
            return nullptr;
        case XTYP_REQUEST:
            return ServesItem(hsz2, format) ? ItemData(hsz2, 0) : nullptr;
        case XTYP_ADVREQ:
            if (!ServesItem(hsz2, format)) {
                return nullptr;
            }
            return adviseData_ != nullptr ? adviseData_ : ItemData(hsz2, 0);
        case XTYP_POKE:
        case XTYP_EXECUTE:
            // Nobody but the poll changes what is published.
            return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(DDE_FNOTPROCESSED));
        default:
            return nullptr;
    }
}

HDDEDATA DdeServer::WildConnect(HSZ topic, HSZ service) {
    if ((topic != nullptr && !IsTopic(topic)) || (service != nullptr && !IsService(service)) ||
        service_ == nullptr) {
        return nullptr;
    }
    HSZPAIR pairs[2] = {{service_, topic_}, {nullptr, nullptr}};
    return DdeCreateDataHandle(instance_, reinterpret_cast<LPBYTE>(pairs), sizeof pairs, 0, nullptr,
                               0, 0);
}

HDDEDATA DdeServer::ItemData(HSZ item, UINT ownership) {
    const std::string& data = item_.Data();
    // c_str() supplies the NUL every transfer ends with.
    return DdeCreateDataHandle(instance_, reinterpret_cast<LPBYTE>(const_cast<char*>(data.c_str())),
                               static_cast<DWORD>(data.size() + 1), 0, item, CF_TEXT, ownership);
}

void DdeServer::Opened(HCONV conv) {
    if (conversations_.emplace(conv, false).second) {
        links_.Opened();
    }
}

void DdeServer::Closed(HCONV conv) {
    if (conversations_.erase(conv) != 0) {
        links_.Closed();
    }
}

void DdeServer::SetAdvising(HCONV conv, bool advising) {
    // One loop per conversation at most: only item "Live" in CF_TEXT is
    // served, and DDEML keeps one link per conversation, item and format.
    const auto it = conversations_.find(conv);
    if (it != conversations_.end()) {
        it->second = advising;
    }
}

int DdeServer::AdviseLoopCount() const {
    return static_cast<int>(
        std::count_if(conversations_.begin(), conversations_.end(),
                      [](const auto& conversation) { return conversation.second; }));
}

bool DdeServer::IsService(HSZ hsz) const {
    return hsz != nullptr && service_ != nullptr && DdeCmpStringHandles(hsz, service_) == 0;
}

bool DdeServer::IsTopic(HSZ hsz) const {
    return hsz != nullptr && DdeCmpStringHandles(hsz, topic_) == 0;
}

bool DdeServer::IsItem(HSZ hsz) const {
    // String handles compare without regard to case; the item name must match
    // exactly, so its text is compared.
    char name[256];
    const DWORD length = DdeQueryStringA(instance_, hsz, name, sizeof name, CP_WINANSI);
    return std::string_view(name, std::min<DWORD>(length, sizeof name - 1)) == DdeItemName;
}

bool DdeServer::ServesItem(HSZ item, UINT format) const {
    return format == CF_TEXT && item != nullptr && IsItem(item);
}

}  // namespace tarnix
