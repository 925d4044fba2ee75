#include "publish/DdeServer.h"

#include <dde.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "common/Exception.h"
#include "common/KernelHandle.h"
#include "common/ProgramPath.h"
#include "common/SystemErrorText.h"
#include "common/WindowClass.h"
#include "publish/DdeMessages.h"
#include "publish/DdeNames.h"
#include "publish/DdeTextBytes.h"

namespace tarnix {

namespace {

// True when the thread has ended or no longer exists; a thread this program
// may not look at counts as running.
bool ThreadEnded(DWORD thread) {
    const KernelHandle handle(OpenThread(SYNCHRONIZE, FALSE, thread));
    if (!handle) {
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    return WaitForSingleObject(handle.Get(), 0) == WAIT_OBJECT_0;
}

constexpr char ServerClassName[] = "TarnixDdeServer";
constexpr char ConversationClassName[] = "TarnixDdeConversation";

// How long a client that asks for a conversation may take to take the answer.
// It asks with a sent message and takes sent messages while it waits, so it
// answers at once however busy it looked before; only a client breaking that
// rule could keep the server waiting, and not for longer than this.
constexpr UINT InitiateAnswerTimeoutMs = 5000;

// The system calls the windows' procedures with nothing of ours; the program
// has one server.
DdeServer* theServer = nullptr;

HINSTANCE ThisModule() {
    return GetModuleHandleA(nullptr);
}

std::string AtomName(ATOM atom) {
    char name[256];
    const UINT length = GlobalGetAtomNameA(atom, name, sizeof name);
    return std::string(name, length);
}

void RegisterDdeWindowClass(const char* name, WNDPROC procedure) {
    if (const DWORD error = RegisterWindowClass(WindowClass{name}, procedure)) {
        throw Exception("Cannot start DDE, " + ErrorCodeText(error));
    }
}

// Nothing may unwind through the system's call of a window procedure; a
// failing observer is reported instead.
template <class Action>
void Guarded(Reporter& reporter, Action action) {
    try {
        action();
    } catch (const std::exception& e) {
        reporter.Report(std::string("DDE: ") + e.what());
    } catch (...) {
        reporter.Report("DDE: unexpected error");
    }
}

}  // namespace

DdeServer::DdeServer(Reporter& reporter) : reporter_(reporter) {
    if (theServer != nullptr) {
        throw Exception("The program already has a DDE server");
    }
    RegisterDdeWindowClass(ServerClassName, ServerProc);
    RegisterDdeWindowClass(ConversationClassName, ConversationProc);
    // A top-level window, hidden: clients ask every top-level window for a
    // conversation.
    window_ = CreateWindowExA(0, ServerClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              ThisModule(), nullptr);
    if (window_ == nullptr) {
        throw Exception("Cannot start DDE, " + ErrorCodeText(GetLastError()));
    }
    theServer = this;
    serviceName_ = DdeServiceNameOf(ProgramPath());
}

DdeServer::~DdeServer() {
    closing_ = true;
    while (!conversations_.empty()) {
        const auto& [window, conversation] = *conversations_.begin();
        End(window, IsWindow(conversation.client) != FALSE);
    }
    DestroyWindow(window_);
    theServer = nullptr;
}

void DdeServer::SetServiceName(std::string_view name) {
    serviceName_ = DdeServiceNameOf(name);
}

LRESULT CALLBACK DdeServer::ServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DDE_INITIATE && theServer != nullptr && window == theServer->window_) {
        Guarded(theServer->reporter_, [&] {
            theServer->OnInitiate(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
        });
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK DdeServer::ConversationProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    if (message < WM_DDE_FIRST || message > WM_DDE_LAST) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (theServer == nullptr) {
        DiscardDdeMessage(message, lParam);
        return 0;
    }
    Guarded(theServer->reporter_, [&] {
        theServer->OnConversationMessage(window, message, reinterpret_cast<HWND>(wParam), lParam);
    });
    return 0;
}

void DdeServer::OnInitiate(HWND client, ATOM service, ATOM topic) {
    // A null atom asks for any service or any topic. Any topic gets the table's
    // alone: a client asking so keeps the first answer, and some never end the
    // conversations of the others. The System topic lists the rest.
    if (closing_ || client == nullptr || serviceName_.empty() ||
        (service != 0 && !SameDdeName(AtomName(service), serviceName_))) {
        return;
    }
    const std::optional<DdeTopic> named =
        topic == 0 ? std::optional<DdeTopic>(DdeTopic::PTData) : FindDdeTopic(AtomName(topic));
    if (named) {
        Open(client, *named);
    }
}

void DdeServer::Open(HWND client, DdeTopic topic) {
    HWND window = CreateWindowExA(0, ConversationClassName, "", WS_CHILD, 0, 0, 0, 0, window_,
                                  nullptr, ThisModule(), nullptr);
    if (window == nullptr) {
        reporter_.Report("Cannot open a DDE conversation on " + std::string(NameOf(topic)) + ", " +
                         ErrorCodeText(GetLastError()));
        return;
    }
    conversations_.emplace(window,
                           Conversation{client, topic, GetWindowThreadProcessId(client, nullptr)});
    // The answer names service and topic in atoms of its own, which the
    // client deletes.
    const ATOM serviceAtom = GlobalAddAtomA(serviceName_.c_str());
    const ATOM topicAtom = GlobalAddAtomA(std::string(NameOf(topic)).c_str());
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(window),
                            MAKELPARAM(serviceAtom, topicAtom), SMTO_NORMAL,
                            InitiateAnswerTimeoutMs, &answer) == 0) {
        GlobalDeleteAtom(serviceAtom);
        GlobalDeleteAtom(topicAtom);
        conversations_.erase(window);
        DestroyWindow(window);
        return;
    }
    if (CountsAsLink(topic)) {
        links_.Opened();
    }
}

void DdeServer::OnConversationMessage(HWND window, UINT message, HWND from, LPARAM lParam) {
    const auto it = conversations_.find(window);
    // Only the partner speaks in a conversation.
    if (closing_ || it == conversations_.end() || from != it->second.client) {
        DiscardDdeMessage(message, lParam);
        return;
    }
    const Conversation conversation = it->second;
    switch (message) {
        case WM_DDE_REQUEST:
            OnRequest(window, conversation, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_DDE_ADVISE:
            OnAdvise(window, conversation, lParam);
            break;
        case WM_DDE_UNADVISE:
            OnUnadvise(window, conversation, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_DDE_ACK:
            OnAcknowledge(window, lParam);
            break;
        case WM_DDE_POKE:
            // Nobody but the poll changes what is published.
            RefusePoke(window, conversation, lParam);
            break;
        case WM_DDE_EXECUTE:
            if (const DWORD error = RefuseDdeExecute(conversation.client, window,
                                                     reinterpret_cast<HGLOBAL>(lParam))) {
                SendFailed(window, error);
            }
            break;
        case WM_DDE_TERMINATE:
            End(window, true);
            break;
        default:
            DiscardDdeMessage(message, lParam);
            break;
    }
    ReportUnsendable();
}

void DdeServer::OnRequest(HWND window, const Conversation& conversation, UINT format, ATOM item) {
    const std::optional<DdeItem> named = FindDdeItem(conversation.topic, AtomName(item));
    HGLOBAL data = named && IsServedIn(*named, format)
                       ? MakeDdeData(format, ItemBytes(*named, format, false), true, false)
                       : nullptr;
    // The answer, data or a refusal, reuses the request's atom.
    const DWORD error = data != nullptr ? PostDdeData(conversation.client, window, data, item)
                                        : PostDdeAck(conversation.client, window, false, item);
    if (error != 0) {
        SendFailed(window, error);
    }
}

void DdeServer::OnAdvise(HWND window, const Conversation& conversation, LPARAM lParam) {
    UINT_PTR options = 0;
    UINT_PTR item = 0;
    UnpackAndFreeDdeParam(WM_DDE_ADVISE, lParam, options, item);
    const auto block = reinterpret_cast<HGLOBAL>(options);
    DDEADVISE advise{};
    const void* memory =
        block != nullptr && GlobalSize(block) >= sizeof advise ? GlobalLock(block) : nullptr;
    if (memory != nullptr) {
        std::memcpy(&advise, memory, sizeof advise);
        GlobalUnlock(block);
    }
    const UINT format = static_cast<unsigned short>(advise.cfFormat);
    const std::optional<DdeItem> named =
        FindDdeItem(conversation.topic, AtomName(static_cast<ATOM>(item)));
    const bool linked = memory != nullptr && named && MayLink(*named, format);
    if (linked) {
        adviseLinks_.Start(reinterpret_cast<DdeConversationId>(window), *named, format,
                           advise.fDeferUpd != 0, advise.fAckReq != 0);
    }
    // A server that takes the options frees them; refused, they go back.
    ReleaseReceivedBlock(block, linked);
    if (const DWORD error =
            PostDdeAck(conversation.client, window, linked, static_cast<ATOM>(item))) {
        SendFailed(window, error);
    }
}

void DdeServer::OnUnadvise(HWND window, const Conversation& conversation, UINT format, ATOM item) {
    // A null atom ends the links on every item, format 0 those in every format.
    std::optional<DdeItem> named;
    bool known = true;
    if (item != 0) {
        named = FindDdeItem(conversation.topic, AtomName(item));
        known = named.has_value();
    }
    const bool stopped =
        known && adviseLinks_.Stop(reinterpret_cast<DdeConversationId>(window), named, format);
    if (const DWORD error = PostDdeAck(conversation.client, window, stopped, item)) {
        SendFailed(window, error);
    }
}

void DdeServer::OnAcknowledge(HWND window, LPARAM lParam) {
    UINT_PTR status = 0;
    UINT_PTR item = 0;
    UnpackAndFreeDdeParam(WM_DDE_ACK, lParam, status, item);
    const std::string name = AtomName(static_cast<ATOM>(item));
    if (item != 0) {
        GlobalDeleteAtom(static_cast<ATOM>(item));
    }
    const std::optional<DdeLinkTable::Acknowledgement> answer =
        adviseLinks_.Acknowledged(reinterpret_cast<DdeConversationId>(window), name);
    if (!answer) {
        return;
    }
    // A refused update is the server's to free again.
    const bool refused = (status & DdeAckTaken) == 0;
    if (refused && answer->link.unacknowledgedData != 0) {
        GlobalFree(reinterpret_cast<HGLOBAL>(answer->link.unacknowledgedData));
    }
    if (answer->resend) {
        Send(answer->link);
    }
}

void DdeServer::RefusePoke(HWND window, const Conversation& conversation, LPARAM lParam) {
    UINT_PTR data = 0;
    UINT_PTR item = 0;
    UnpackAndFreeDdeParam(WM_DDE_POKE, lParam, data, item);
    // Refused data stays the poker's.
    ReleaseReceivedBlock(reinterpret_cast<HGLOBAL>(data), false);
    if (const DWORD error =
            PostDdeAck(conversation.client, window, false, static_cast<ATOM>(item))) {
        SendFailed(window, error);
    }
}

void DdeServer::Publish(const PollRecord& poll) {
    poll_ = poll;
    // An update carries the whole table as one line, and so one more CR LF;
    // every later request the table's lines.
    item_.SetText(poll_.table);
    liveUpdate_ = item_.Data();
    liveUpdate_ += '\0';
    item_.SetLinesFromText(poll_.table);
    for (std::string& bytes : readingBytes_) {
        bytes.clear();
    }
    AdviseLinks([](const DdeItem& item) {
        return item.topic == DdeTopic::PTData || item.topic == DdeTopic::ReadingItems;
    });
}

void DdeServer::PublishAlarms(const DdeAlarms& alarms) {
    if (alarms == alarms_) {
        return;
    }
    const DdeAlarms before = std::exchange(alarms_, alarms);
    AdviseLinks([&](const DdeItem& item) {
        if (item.topic != DdeTopic::Alarms) {
            return false;
        }
        const auto k = static_cast<std::size_t>(item.channel);
        switch (item.kind) {
            case DdeItem::Kind::ActiveAlarms:
                return before.active != alarms_.active;
            case DdeItem::Kind::Unacknowledged:
                return before.unacknowledged != alarms_.unacknowledged;
            case DdeItem::Kind::ChannelName:
                return before.names[k] != alarms_.names[k];
            case DdeItem::Kind::AlarmState:
                return before.states[k] != alarms_.states[k];
            default:
                return false;
        }
    });
}

template <class Changed>
void DdeServer::AdviseLinks(Changed changed) {
    EndGoneClients();
    for (const DdeLink& link : adviseLinks_.Due(changed)) {
        Send(link);
    }
    ReportGone();
    ReportUnsendable();
}

void DdeServer::EndGoneClients() {
    EndGone(GoneConversations());
}

std::vector<HWND> DdeServer::GoneConversations() const {
    // A killed client's windows go one by one, some while a poll is being
    // published: once its thread is seen to have ended, every conversation of
    // it goes at once.
    std::map<DWORD, bool> threadEnded;
    std::vector<HWND> gone;
    for (const auto& [window, conversation] : conversations_) {
        auto [it, added] = threadEnded.emplace(conversation.clientThread, false);
        if (added) {
            it->second = ThreadEnded(conversation.clientThread);
        }
        if (it->second || IsWindow(conversation.client) == FALSE) {
            gone.push_back(window);
        }
    }
    return gone;
}

void DdeServer::EndGone(const std::vector<HWND>& gone) {
    for (HWND window : gone) {
        const Conversation& conversation = conversations_.at(window);
        GoneClient& client = goneClients_[conversation.clientThread];
        if (client.conversations++ == 0) {
            client.firstTopic = NameOf(conversation.topic);
        }
        End(window, false);
    }
}

void DdeServer::ReportGone() {
    for (auto it = goneClients_.begin(); it != goneClients_.end();) {
        const DWORD thread = it->first;
        GoneClient& client = it->second;
        const bool noneLeft = std::none_of(
            conversations_.begin(), conversations_.end(),
            [thread](const auto& entry) { return entry.second.clientThread == thread; });
        if (!noneLeft && !client.waited) {
            client.waited = true;
            ++it;
            continue;
        }
        reporter_.Report(client.conversations == 1
                             ? "Ended the DDE conversation on " + client.firstTopic +
                                   " of a client that is gone."
                             : "Ended " + std::to_string(client.conversations) +
                                   " DDE conversations of clients that are gone.");
        it = goneClients_.erase(it);
    }
}

void DdeServer::Send(const DdeLink& link) {
    const auto window = reinterpret_cast<HWND>(link.conversation);
    const auto it = conversations_.find(window);
    if (it == conversations_.end()) {
        return;
    }
    HGLOBAL data = nullptr;
    if (!link.warm) {
        data = MakeDdeData(link.format, ItemBytes(link.item, link.format, true), false,
                           link.acknowledges);
        if (data == nullptr) {
            SendFailed(window, ERROR_NOT_ENOUGH_MEMORY);
            return;
        }
    }
    // Each update names its item in an atom of its own, which the client deletes.
    const ATOM item = GlobalAddAtomA(NameOf(link.item).c_str());
    if (const DWORD error = PostDdeData(it->second.client, window, data, item)) {
        SendFailed(window, error);
        return;
    }
    if (data != nullptr && link.acknowledges && !PostedDdeMemoryIsCopied()) {
        adviseLinks_.KeepUnacknowledged(link.conversation, link.item, link.format,
                                        reinterpret_cast<std::uintptr_t>(data));
    }
}

void DdeServer::SendFailed(HWND window, DWORD error) {
    const auto it = conversations_.find(window);
    if (it == conversations_.end()) {
        return;
    }
    if (IsWindow(it->second.client) == FALSE || ThreadEnded(it->second.clientThread)) {
        // Gone while this poll is published: with it, every other
        // conversation of a client that ended, in the one line.
        EndGone(GoneConversations());
        return;
    }
    unsendable_.Ended(it->second.clientThread, NameOf(it->second.topic), ErrorCodeText(error));
    End(window, true);
}

void DdeServer::ReportUnsendable() {
    for (const std::string& line : unsendable_.TakeLines()) {
        reporter_.Report(line);
    }
}

void DdeServer::End(HWND window, bool tellClient) {
    const auto it = conversations_.find(window);
    if (it == conversations_.end()) {
        return;
    }
    const Conversation conversation = it->second;
    conversations_.erase(it);
    adviseLinks_.Forget(reinterpret_cast<DdeConversationId>(window));
    if (tellClient) {
        PostDdeTerminate(conversation.client, window);
    }
    DestroyWindow(window);
    if (CountsAsLink(conversation.topic) && !closing_) {
        links_.Closed();
    }
}

const std::string& DdeServer::ItemBytes(const DdeItem& item, UINT format, bool update) {
    if (item.kind == DdeItem::Kind::Live) {
        if (update) {
            return liveUpdate_;
        }
        otherBytes_ = item_.Data();
        otherBytes_ += '\0';
        return otherBytes_;
    }
    if (item.kind == DdeItem::Kind::Reading || item.kind == DdeItem::Kind::Time) {
        const int slot = item.kind == DdeItem::Kind::Time ? ChannelCount : item.channel;
        std::string& bytes =
            readingBytes_[static_cast<std::size_t>(2 * slot + (format == CF_UNICODETEXT ? 1 : 0))];
        if (bytes.empty()) {
            bytes = DdeTextBytes(DdeItemText(item, poll_, alarms_), format);
        }
        return bytes;
    }
    otherBytes_ = DdeTextBytes(DdeItemText(item, poll_, alarms_), format);
    return otherBytes_;
}

}  // namespace tarnix
