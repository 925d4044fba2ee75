#include "common/EndOnFault.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <exception>

namespace tarnix {

namespace {

// The C runtime's code for a program that ended abnormally.
constexpr UINT UncaughtExceptionExitCode = 3;

// Ends without unwinding, and without running the libraries' detach code: a
// library that has just faulted may hold a lock or have wrecked the heap.
LONG WINAPI EndOnUnhandledException(EXCEPTION_POINTERS* fault) {
    TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

void EndOnUncaughtException() {
    // The runtime's abort would show its own message box first.
    TerminateProcess(GetCurrentProcess(), UncaughtExceptionExitCode);
}

void EndOnAbort(int) {
    TerminateProcess(GetCurrentProcess(), UncaughtExceptionExitCode);
}

}  // namespace

void EndAtOnceOnFault() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndOnUnhandledException);
    std::set_terminate(EndOnUncaughtException);
    // abort() called by a library: no "abnormal program termination" box
    // (it goes to the absent console), and the same end as above.
    _set_error_mode(_OUT_TO_STDERR);
    std::signal(SIGABRT, EndOnAbort);
}

}  // namespace tarnix
