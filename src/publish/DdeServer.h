// The program's DDE server: service "Tarnix" with the topics PTData (the table,
// item "Live"), Readings (one item per reading), Alarms (the alarms going on,
// each channel's name and alarm) and System (what is offered),
// spoken in the DDE messages themselves, so that the server sees every answer
// of every client and can drop a client that has gone. It lives on the
// user-interface thread, whose message loop carries every DDE message, so its
// state needs no locking.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "common/Incident.h"
#include "common/Reporter.h"
#include "measurement/PollRecord.h"
#include "publish/DdeItemText.h"
#include "publish/DdeItemValue.h"
#include "publish/DdeLinkCounter.h"
#include "publish/DdeLinkTable.h"
#include "publish/DdeTopics.h"
#include "publish/DdeUnsendableClients.h"

namespace tarnix {

class DdeServer {
public:
    // Starts serving on the calling thread under the default service name, the
    // executable's file name up to its first "." (start-up replaces it with
    // SetServiceName). Throws Exception when its windows cannot be made or a
    // second server is created. Problems while serving are reported through
    // reporter, which must outlive the server.
    explicit DdeServer(Reporter& reporter);
    // Ends every conversation; no link counts are reported while closing.
    ~DdeServer();
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    // Answers from now on to the file-name part of name up to its first "."
    // instead of the name in use.
    void SetServiceName(std::string_view name);
    const std::string& ServiceName() const { return serviceName_; }

    // One poll's publication: its table becomes the value of PTData!Live and
    // its texts the values of the topic Readings. Every
    // conversation whose client has gone is ended first (one event-log line for
    // all of them), then every link is advised: a hot link on "Live" receives
    // the table followed by one more CR LF, a hot link on a reading its text;
    // later requests receive the table and the texts exactly.
    void Publish(const PollRecord& poll);

    // The alarms' publication: the Alarms items that changed are advised.
    void PublishAlarms(const DdeAlarms& alarms);

    const DdeItemValue& Item() const { return item_; }

    // The conversations open on PTData, Readings and Alarms; the main window
    // subscribes its label.
    DdeLinkCounter& Links() { return links_; }
    const DdeLinkCounter& Links() const { return links_; }

private:
    struct Conversation {
        HWND client;
        DdeTopic topic;
        // The thread of the client's window: once it has ended, every
        // conversation of that client has, whichever of its windows remain.
        DWORD clientThread;
    };

    static LRESULT CALLBACK ServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ConversationProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);

    void OnInitiate(HWND client, ATOM service, ATOM topic);
    void Open(HWND client, DdeTopic topic);
    void OnConversationMessage(HWND window, UINT message, HWND from, LPARAM lParam);
    void OnRequest(HWND window, const Conversation& conversation, UINT format, ATOM item);
    void OnAdvise(HWND window, const Conversation& conversation, LPARAM lParam);
    void OnUnadvise(HWND window, const Conversation& conversation, UINT format, ATOM item);
    void OnAcknowledge(HWND window, LPARAM lParam);
    void RefusePoke(HWND window, const Conversation& conversation, LPARAM lParam);

    // Ends conversations whose client is gone, then sends every link on an item
    // for which changed holds its update.
    template <class Changed>
    void AdviseLinks(Changed changed);
    void EndGoneClients();
    // The conversations of clients that are gone, window by window: those whose
    // client window is no more, and all those of a client thread that ended.
    std::vector<HWND> GoneConversations() const;
    // Ends the conversations of gone clients, to be said by ReportGone.
    void EndGone(const std::vector<HWND>& gone);
    // After a publication, one line for each client whose conversations were
    // ended as gone: once it has none left, or a publication later (a killed
    // client's windows may take that long to go), so that a client is one
    // line however many conversations it had.
    void ReportGone();
    void Send(const DdeLink& link);
    // After a failed post to a conversation's client: ends the conversation,
    // to be said by ReportUnsendable.
    void SendFailed(HWND window, DWORD error);
    // After a publication or a client's message, one line for each client
    // whose conversations SendFailed ended.
    void ReportUnsendable();
    // Ends a conversation, telling the client when it can still be told.
    void End(HWND window, bool tellClient);

    // What a transfer of item in format carries; an update of "Live" has the
    // table's extra CR LF.
    const std::string& ItemBytes(const DdeItem& item, UINT format, bool update);

    Reporter& reporter_;
    HWND window_ = nullptr;
    bool closing_ = false;
    std::string serviceName_;
    DdeItemValue item_;
    // What an update of "Live" carries, its NUL included.
    std::string liveUpdate_;
    PollRecord poll_;
    DdeAlarms alarms_;
    // The transfers of the readings and the time in CF_TEXT and CF_UNICODETEXT,
    // made once per publication when first needed; empty until then.
    std::array<std::string, 2 * (ChannelCount + 1)> readingBytes_;
    // The last transfer made for an item that is not cached above.
    std::string otherBytes_;
    DdeLinkCounter links_;
    std::map<HWND, Conversation> conversations_;
    // What ReportGone is yet to say, by client thread.
    struct GoneClient {
        std::string firstTopic;
        int conversations = 0;
        bool waited = false;  // a publication went by since the first ended
    };
    std::map<DWORD, GoneClient> goneClients_;
    DdeUnsendableClients unsendable_;
    DdeLinkTable adviseLinks_;
};

}  // namespace tarnix
