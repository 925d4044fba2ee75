// The program's DDE server (DDEML, ANSI): service "Tarnix", topic "PTData",
// item "Live" in CF_TEXT, whose value is the readings table after each poll.
// It lives on the user-interface thread, whose message loop carries every DDE
// transaction, so its state needs no locking.
#pragma once

#include <windows.h>

#include <ddeml.h>

#include <map>
#include <string>
#include <string_view>

#include "common/Incident.h"
#include "common/Reporter.h"
#include "measurement/Readings.h"
#include "publish/DdeItemValue.h"
#include "publish/DdeLinkCounter.h"

namespace tarnix {

class DdeServer {
public:
    // Starts the program's one DDEML instance on the calling thread and
    // registers the default service name, the executable's file name up to its
    // first "." (start-up replaces it with SetServiceName). Throws Exception when
    // DDE cannot be started or a second server is created. Problems while
    // serving are reported through reporter, which must outlive the server.
    explicit DdeServer(Reporter& reporter);
    // Ends every conversation and the instance; no link counts are reported
    // while closing.
    ~DdeServer();
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    // Unregisters the service name in use and registers the file-name part of
    // name up to its first "." in its place. Throws Exception when the new name
    // cannot be registered; no name is registered then.
    void SetServiceName(std::string_view name);
    const std::string& ServiceName() const { return serviceName_; }

    // Makes tableText (a whole DdeTableText) the item's value, in two steps:
    // first as one line, advising every link at once, so a hot link receives the
    // table followed by one more CR LF; then as the table's 121 lines without a
    // further advise, so every later request receives the table exactly. An
    // advise that fails publication after publication is reported when it
    // starts and when an advise works again.
    void PublishTable(std::string_view tableText);
    void PublishTable(const Readings& readings, char decimalSeparator);

    const DdeItemValue& Item() const { return item_; }

    // The conversations open on "PTData"; the main window subscribes its label.
    DdeLinkCounter& Links() { return links_; }
    const DdeLinkCounter& Links() const { return links_; }

private:
    static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                                      HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);
    HDDEDATA Transaction(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2);
    HDDEDATA WildConnect(HSZ topic, HSZ service);
    // The item's value and its NUL; ownership 0 hands the handle to DDEML,
    // HDATA_APPOWNED keeps it ours to give out again and free.
    HDDEDATA ItemData(HSZ item, UINT ownership);
    void Opened(HCONV conv);
    void Closed(HCONV conv);
    void SetAdvising(HCONV conv, bool advising);
    int AdviseLoopCount() const;

    bool IsService(HSZ hsz) const;
    bool IsTopic(HSZ hsz) const;
    bool IsItem(HSZ hsz) const;
    bool ServesItem(HSZ item, UINT format) const;

    HSZ CreateString(std::string_view text) const;
    void RegisterService(const std::string& service);
    void UnregisterService();
    void Shutdown();

    Reporter& reporter_;
    Incident adviseErrors_;
    DWORD instance_ = 0;
    bool closing_ = false;
    HSZ topic_ = nullptr;
    HSZ service_ = nullptr;
    std::string serviceName_;
    DdeItemValue item_;
    DdeLinkCounter links_;
    // The open conversations on "PTData", and whether each holds an advise loop
    // on the item.
    std::map<HCONV, bool> conversations_;
    // While PublishTable advises: the value every link is sent.
    HDDEDATA adviseData_ = nullptr;
};

}  // namespace tarnix
