#include "notify/PlantProgram.h"

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <thread>

#include "common/KernelHandle.h"
#include "common/SystemErrorText.h"
#include "common/SystemPath.h"
#include "common/WideText.h"

namespace tarnix {

namespace {

// The name of an environment string "NAME=value" in capitals; a string that
// starts with "=" (the system's per-drive folders) keeps it in its name.
std::wstring UpperName(std::wstring_view entry) {
    const std::size_t equals = entry.find(L'=', 1);
    std::wstring name(entry.substr(0, equals));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return name;
}

// A command script, which only the command interpreter runs.
bool IsScript(const std::string& path) {
    std::string ending = path.substr(path.size() < 4 ? 0 : path.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return ending == ".cmd" || ending == ".bat";
}

// Whether every process of the job has ended.
bool JobEmpty(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    return QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                     sizeof accounting, nullptr) != FALSE &&
           accounting.ActiveProcesses == 0;
}

}  // namespace

std::wstring EnvironmentWith(const std::vector<NotificationVariable>& variables) {
    std::vector<std::wstring> names;
    std::wstring block;
    for (const auto& [name, value] : variables) {
        names.push_back(UpperName(Widened(name, CP_UTF8)));
    }
    if (wchar_t* inherited = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
            if (std::find(names.begin(), names.end(), UpperName(entry)) == names.end()) {
                block += entry;
                block += L'\0';
            }
        }
        FreeEnvironmentStringsW(inherited);
    }
    for (const auto& [name, value] : variables) {
        block += Widened(name + "=" + value, CP_UTF8);
        block += L'\0';
    }
    block += L'\0';
    return block;
}

PlantProgram::PlantProgram(std::string path, std::chrono::milliseconds longest)
    : path_(std::move(path)), longest_(longest) {}

ProgramRun PlantProgram::Run(const std::vector<NotificationVariable>& variables,
                             const std::function<bool()>& stopping) const {
    ProgramRun run;
    const KernelHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job) {
        run.outcome = ProgramRun::Outcome::NotStarted;
        run.failure = SystemErrorLine(GetLastError());
        return run;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

    // The command line is the program's own name, quoted, and nothing else;
    // a script is run by the command interpreter, which takes its name alone
    // (it expands %…% even in quotes, so a name with one is not run).
    std::wstring application = SystemPath(path_);
    std::wstring commandLine = L"\"" + Widened(path_, CP_UTF8) + L"\"";
    if (IsScript(path_)) {
        if (path_.find('%') != std::string::npos) {
            run.outcome = ProgramRun::Outcome::NotStarted;
            run.failure = "a script whose path holds \"%\" is not run";
            return run;
        }
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        application = std::wstring(system) + L"\\cmd.exe";
        commandLine = L"cmd.exe /d /s /c \"" + commandLine + L"\"";
    }
    std::wstring environment = EnvironmentWith(variables);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info = {};
    // Started suspended, so that nothing it starts escapes the job.
    if (CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                       CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                       environment.data(), nullptr, &startup, &info) == FALSE) {
        run.outcome = ProgramRun::Outcome::NotStarted;
        run.failure = SystemErrorLine(GetLastError());
        return run;
    }
    const KernelHandle process(info.hProcess);
    const KernelHandle thread(info.hThread);
    if (AssignProcessToJobObject(job.Get(), process.Get()) == FALSE) {
        const DWORD error = GetLastError();
        TerminateProcess(process.Get(), 1);
        run.outcome = ProgramRun::Outcome::NotStarted;
        run.failure = SystemErrorLine(error);
        return run;
    }
    ResumeThread(thread.Get());

    const auto deadline = std::chrono::steady_clock::now() + longest_;
    constexpr DWORD Step = 100;
    for (;;) {
        if (WaitForSingleObject(process.Get(), Step) == WAIT_OBJECT_0) {
            // What it started is waited for as well.
            if (JobEmpty(job.Get())) {
                DWORD code = 0;
                GetExitCodeProcess(process.Get(), &code);
                run.exitCode = code;
                return run;
            }
            Sleep(Step);
        }
        if (stopping()) {
            run.outcome = ProgramRun::Outcome::Stopped;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            run.outcome = ProgramRun::Outcome::TooLong;
            break;
        }
    }
    TerminateJobObject(job.Get(), 1);
    WaitForSingleObject(process.Get(), 5000);
    return run;
}

}  // namespace tarnix
