#include "device/BoardHostProcess.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "common/SystemErrorText.h"

namespace tarnix {

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// A pipe name nobody can know beforehand, so nobody can make it first.
std::string UnguessablePipeName() {
    std::random_device random;
    char name[96];
    std::snprintf(name, sizeof name, "\\\\.\\pipe\\tarnix-board-%lu-%08x%08x%08x%08x",
                  GetCurrentProcessId(), random(), random(), random(), random());
    return name;
}

std::string SystemFailure(const char* what, DWORD error) {
    std::string line = std::string(what) + " (error " + std::to_string(error);
    const std::string reason = SystemErrorLine(error, {});
    return line + (reason.empty() ? "" : ": " + reason) + ")";
}

std::string Hex(DWORD code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", code);
    return text;
}

void CloseIfOpen(void*& handle) {
    if (handle != nullptr) {
        CloseHandle(static_cast<HANDLE>(handle));
        handle = nullptr;
    }
}

}  // namespace

BoardHostProcess::BoardHostProcess(Reporter& reporter) : reporter_(reporter) {}

BoardHostProcess::~BoardHostProcess() {
    End();
}

void BoardHostProcess::Start() {
    End();
    const std::string name = UnguessablePipeName();
    const HANDLE server = CreateNamedPipeA(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        ReplyBytes, RequestBytes, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) {
        throw HostFailure(SystemFailure("cannot make its pipe", GetLastError()));
    }
    pipe_ = server;
    ioDone_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The host's end, connected here before the host exists: the pipe has one
    // instance, so nothing else can connect after.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const HANDLE client = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inheritable,
                                      OPEN_EXISTING, 0, nullptr);
    if (client == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        End();
        throw HostFailure(SystemFailure("cannot connect its pipe", error));
    }

    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    job_ = job;

    const std::string program = ProgramFolder() + BoardHostProgramName;
    std::string commandLine = "\"" + program + "\" " +
                              std::to_string(reinterpret_cast<std::uintptr_t>(client));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    const BOOL started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &info);
    const DWORD error = GetLastError();
    CloseHandle(client);
    if (!started) {
        End();
        throw HostFailure(SystemFailure(("cannot be started: " + program).c_str(), error));
    }
    // Outside the job (an older system without nested jobs) the host still
    // ends when its pipe breaks, unless the library holds it.
    if (job != nullptr) {
        AssignProcessToJobObject(job, info.hProcess);
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    std::lock_guard<std::mutex> hold(processLock_);
    process_ = info.hProcess;
}

void BoardHostProcess::End() {
    {
        std::lock_guard<std::mutex> hold(processLock_);
        if (process_ != nullptr) {
            TerminateProcess(static_cast<HANDLE>(process_), 0);
            // A process held in a driver call may take a moment to go.
            WaitForSingleObject(static_cast<HANDLE>(process_), 5000);
            CloseIfOpen(process_);
        }
    }
    CloseIfOpen(job_);
    CloseIfOpen(pipe_);
    CloseIfOpen(ioDone_);
}

void BoardHostProcess::Interrupt() {
    std::lock_guard<std::mutex> hold(processLock_);
    if (process_ != nullptr) {
        TerminateProcess(static_cast<HANDLE>(process_), 0);
    }
}

void BoardHostProcess::Fail(const std::string& what) {
    End();
    throw HostFailure(what);
}

BoardReply BoardHostProcess::Call(BoardRequest request) {
    if (pipe_ == nullptr) {
        throw HostFailure("is not running");
    }
    request.sequence = ++sequence_;
    const HANDLE pipe = static_cast<HANDLE>(pipe_);
    const HANDLE ioDone = static_cast<HANDLE>(ioDone_);
    const HANDLE process = static_cast<HANDLE>(process_);
    const RequestFrame frame = EncodeRequest(request);
    // One byte more than a reply, so that a longer one shows.
    std::uint8_t reply[ReplyBytes + 1];
    DWORD transferred = 0;

    // Waits for the read or write under way; false when the host ended or
    // the limit passed first (the operation is then cancelled).
    const auto finish = [&](DWORD limit, bool& timedOut) {
        const HANDLE waits[] = {ioDone, process};
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, limit);
        timedOut = woke == WAIT_TIMEOUT;
        if (woke != WAIT_OBJECT_0) {
            CancelIo(pipe);
        }
        return woke == WAIT_OBJECT_0;
    };
    const auto exitText = [&] {
        DWORD code = 0;
        WaitForSingleObject(process, 5000);
        GetExitCodeProcess(process, &code);
        return "ended with code " + Hex(code);
    };
    const DWORD limit = static_cast<DWORD>(HostAnswerLimit.count());
    const std::string hung = "stopped answering after " + std::to_string(limit / 1000) + " s";

    OVERLAPPED write = {};
    write.hEvent = ioDone;
    ResetEvent(ioDone);
    bool timedOut = false;
    if (!WriteFile(pipe, frame.data(), static_cast<DWORD>(frame.size()), nullptr, &write) &&
        GetLastError() != ERROR_IO_PENDING) {
        Fail(exitText());
    }
    const bool written = finish(limit, timedOut);
    if (!GetOverlappedResult(pipe, &write, &transferred, TRUE) || !written) {
        Fail(timedOut ? hung : exitText());
    }

    OVERLAPPED read = {};
    read.hEvent = ioDone;
    ResetEvent(ioDone);
    if (!ReadFile(pipe, reply, sizeof reply, nullptr, &read) && GetLastError() != ERROR_IO_PENDING &&
        GetLastError() != ERROR_MORE_DATA) {
        Fail(exitText());
    }
    const bool answered = finish(limit, timedOut);
    const BOOL complete = GetOverlappedResult(pipe, &read, &transferred, TRUE);
    if (!answered) {
        Fail(timedOut ? hung : exitText());
    }
    if (!complete && GetLastError() != ERROR_MORE_DATA) {
        Fail(exitText());
    }
    CheckedReply checked = CheckReply(request, reply, complete ? transferred : sizeof reply);
    if (!checked.reply) {
        Fail("gave a malformed answer: " + checked.fault);
    }
    return *checked.reply;
}

bool BoardHostProcess::Load() {
    BoardRequest request;
    request.call = BoardCall::Load;
    const BoardReply reply = Call(request);
    if (reply.result == 1) {
        lastLoadFailure_.clear();
        return true;
    }
    if (reply.text != lastLoadFailure_) {
        lastLoadFailure_ = reply.text;
        reporter_.Report(reply.text);
    }
    return false;
}

std::uint32_t BoardHostProcess::Zelkor_RescanBoards() {
    BoardRequest request;
    request.call = BoardCall::RescanBoards;
    return Call(request).result;
}

std::int32_t BoardHostProcess::Zelkor_PickBoard(std::int32_t which) {
    BoardRequest request;
    request.call = BoardCall::PickBoard;
    request.index = which;
    return static_cast<std::int32_t>(Call(request).result);
}

std::uint32_t BoardHostProcess::Zelkor_WriteAdcSetup(std::int32_t index, std::uint8_t* config,
                                                     std::uint32_t*) {
    BoardRequest request;
    request.call = BoardCall::WriteAdcSetup;
    request.index = index;
    std::copy_n(config, ConfigBlockSize, request.config.begin());
    return Call(request).result;
}

std::uint32_t BoardHostProcess::Zelkor_ReadAdcScan(std::int32_t index, std::uint16_t* words) {
    BoardRequest request;
    request.call = BoardCall::ReadAdcScan;
    request.index = index;
    std::copy_n(words, ScanWordCount, request.words.begin());
    const BoardReply reply = Call(request);
    std::copy(reply.words.begin(), reply.words.end(), words);
    return reply.result;
}

std::uint32_t BoardHostProcess::Zelkor_ReleaseBoard(std::int32_t index) {
    BoardRequest request;
    request.call = BoardCall::ReleaseBoard;
    request.index = index;
    return Call(request).result;
}

}  // namespace tarnix
