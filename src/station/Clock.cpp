#include "station/Clock.h"

#include <windows.h>

namespace tarnix {

LocalTime CurrentLocalTime() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

std::chrono::milliseconds MillisecondsIntoSecond() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return std::chrono::milliseconds(t.wMilliseconds);
}

std::chrono::milliseconds SteadyNow() {
    return std::chrono::milliseconds(static_cast<long long>(GetTickCount64()));
}

}  // namespace tarnix
