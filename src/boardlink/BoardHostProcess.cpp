#include "boardlink/BoardHostProcess.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "boardlink/BoardHostChannel.h"
#include "common/ProgramPath.h"
#include "common/SystemErrorText.h"
#include "common/SystemPath.h"
#include "common/WideText.h"

namespace tarnix {

namespace {

std::string SystemFailure(const std::string& what, DWORD error) {
    return what + " (" + ErrorCodeText(error) + ")";
}

std::string Hex(DWORD code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", code);
    return text;
}

// How long a call first waits for its reply alone.
constexpr DWORD FirstWaitMs = 50;

}  // namespace

BoardHostProcess::BoardHostProcess(Reporter& reporter) : reporter_(reporter) {}

BoardHostProcess::~BoardHostProcess() {
    End();
}

bool BoardHostProcess::Start() {
    End();
    failure_.clear();
    // Made inheritable for the host, which alone is started inheriting.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    memory_.Reset(CreateFileMappingA(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE, 0,
                                     static_cast<DWORD>(ChannelBytes), nullptr));
    requestReady_.Reset(CreateEventA(&inheritable, FALSE, FALSE, nullptr));
    replyReady_.Reset(CreateEventA(&inheritable, FALSE, FALSE, nullptr));
    HANDLE duplicate = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &duplicate,
                    SYNCHRONIZE, TRUE, 0);
    const KernelHandle program(duplicate);
    if (memory_) {
        view_.Reset(
            MapViewOfFile(memory_.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, ChannelBytes));
    }
    if (!view_ || !requestReady_ || !replyReady_ || !program) {
        Fail(SystemFailure("cannot be given its channel", GetLastError()));
        return false;
    }

    job_.Reset(CreateJobObjectA(nullptr, nullptr));
    if (job_) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_.Get(), JobObjectExtendedLimitInformation, &limits,
                                sizeof limits);
    }

    const std::string path = ProgramFolder() + BoardHostProgramName;
    const BoardHostHandles handles{memory_.Get(), requestReady_.Get(), replyReady_.Get(),
                                   program.Get()};
    // Wide, by a path in any script: the program's folder may be named in one.
    // The command line names the program only by its file name (the
    // application name says where it is), so that a deep folder does not
    // make it too long.
    const std::wstring systemPath = SystemPath(path);
    std::wstring commandLine = Widened(
        "\"" + std::string(BoardHostProgramName) + "\" " + HandlesArgument(handles), CP_UTF8);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    const BOOL started = CreateProcessW(systemPath.c_str(), commandLine.data(), nullptr, nullptr,
                                        TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup, &info);
    const DWORD error = GetLastError();
    if (!started) {
        Fail(SystemFailure("cannot be started: " + CodePageText(path), error));
        return false;
    }
    // Outside the job (an older system without nested jobs) the host still
    // ends with Tarnix, unless the library holds it.
    if (job_) {
        AssignProcessToJobObject(job_.Get(), info.hProcess);
    }
    const KernelHandle thread(info.hThread);
    ResumeThread(thread.Get());
    std::lock_guard<std::mutex> hold(processLock_);
    process_.Reset(info.hProcess);
    return true;
}

void BoardHostProcess::End() {
    {
        std::lock_guard<std::mutex> hold(processLock_);
        if (process_) {
            TerminateProcess(process_.Get(), 0);
            // A process held in a driver call may take a moment to go.
            WaitForSingleObject(process_.Get(), 5000);
            process_.Reset();
        }
    }
    view_.Reset();
    job_.Reset();
    memory_.Reset();
    requestReady_.Reset();
    replyReady_.Reset();
}

void BoardHostProcess::Interrupt() {
    std::lock_guard<std::mutex> hold(processLock_);
    if (process_) {
        TerminateProcess(process_.Get(), 0);
    }
}

void BoardHostProcess::Fail(const std::string& what) {
    End();
    failure_ = what;
}

std::string BoardHostProcess::EndedText() {
    const HANDLE process = process_.Get();
    DWORD code = 0;
    WaitForSingleObject(process, 5000);
    GetExitCodeProcess(process, &code);
    return "ended with code " + Hex(code);
}

std::optional<BoardReply> BoardHostProcess::Call(BoardRequest request) {
    if (!process_) {
        if (failure_.empty()) {
            failure_ = "is not running";
        }
        return std::nullopt;
    }
    request.sequence = ++sequence_;
    const RequestFrame frame = EncodeRequest(request);
    std::uint8_t* const channel = static_cast<std::uint8_t*>(view_.Get());
    std::copy(frame.begin(), frame.end(), channel);
    // Signalling and waiting in one call saves a trip through the system per
    // call; a reply not there within the first moment is waited for together
    // with the host's end.
    DWORD woke = SignalObjectAndWait(requestReady_.Get(), replyReady_.Get(), FirstWaitMs, FALSE);
    if (woke != WAIT_OBJECT_0) {
        const HANDLE waits[] = {replyReady_.Get(), process_.Get()};
        woke = WaitForMultipleObjects(2, waits, FALSE,
                                      static_cast<DWORD>(HostAnswerLimit.count()) - FirstWaitMs);
    }
    if (woke == WAIT_TIMEOUT) {
        Fail("stopped answering after " +
             std::to_string(
                 std::chrono::duration_cast<std::chrono::seconds>(HostAnswerLimit).count()) +
             " s");
        return std::nullopt;
    }
    if (woke != WAIT_OBJECT_0) {
        Fail(EndedText());
        return std::nullopt;
    }
    // Copied out before it is looked at: the host may write on meanwhile.
    std::uint32_t length = 0;
    std::memcpy(&length, channel + ReplyLengthAt, sizeof length);
    ReplyFrame reply;
    std::copy_n(channel + ReplyAt, reply.size(), reply.begin());
    CheckedReply checked =
        CheckReply(request, reply.data(), std::min<std::size_t>(length, ReplyBytes + 1));
    if (!checked.reply) {
        Fail("gave a malformed answer: " + checked.fault);
    }
    return checked.reply;
}

bool BoardHostProcess::Load() {
    BoardRequest request;
    request.call = BoardCall::Load;
    const std::optional<BoardReply> reply = Call(request);
    if (!reply) {
        return false;
    }
    if (reply->result == 1) {
        lastLoadFailure_.clear();
        return true;
    }
    if (reply->text != lastLoadFailure_) {
        lastLoadFailure_ = reply->text;
        reporter_.Report(reply->text);
    }
    return false;
}

std::uint32_t BoardHostProcess::RescanBoards() {
    BoardRequest request;
    request.call = BoardCall::RescanBoards;
    const std::optional<BoardReply> reply = Call(request);
    return reply ? reply->result : CallNotMade;
}

std::int32_t BoardHostProcess::PickBoard(std::int32_t which) {
    BoardRequest request;
    request.call = BoardCall::PickBoard;
    request.index = which;
    const std::optional<BoardReply> reply = Call(request);
    return reply ? static_cast<std::int32_t>(reply->result) : NoBoard;
}

std::uint32_t BoardHostProcess::WriteSetup(std::int32_t index, const ConfigBlock& block) {
    BoardRequest request;
    request.call = BoardCall::WriteAdcSetup;
    request.index = index;
    request.config = block;
    const std::optional<BoardReply> reply = Call(request);
    return reply ? reply->result : CallNotMade;
}

std::uint32_t BoardHostProcess::ReadScan(std::int32_t index, ScanWords& words) {
    BoardRequest request;
    request.call = BoardCall::ReadAdcScan;
    request.index = index;
    request.words = words;
    const std::optional<BoardReply> reply = Call(request);
    if (!reply) {
        return CallNotMade;
    }
    words = reply->words;
    return reply->result;
}

std::uint32_t BoardHostProcess::ReleaseBoard(std::int32_t index) {
    BoardRequest request;
    request.call = BoardCall::ReleaseBoard;
    request.index = index;
    const std::optional<BoardReply> reply = Call(request);
    return reply ? reply->result : CallNotMade;
}

}  // namespace tarnix
