// A local time as the system's SYSTEMTIME holds it, and back (Win32 edge):
// for the calls that take or give one (time zone rules, the date and time
// picker).
#pragma once

#include <windows.h>

#include "common/LocalSeconds.h"

namespace tarnix {

inline SYSTEMTIME SystemTimeOf(LocalSeconds time) {
    const LocalTime t = ToLocalTime(time);
    SYSTEMTIME system{};
    system.wYear = static_cast<WORD>(t.year);
    system.wMonth = static_cast<WORD>(t.month);
    system.wDay = static_cast<WORD>(t.day);
    system.wHour = static_cast<WORD>(t.hour);
    system.wMinute = static_cast<WORD>(t.minute);
    system.wSecond = static_cast<WORD>(t.second);
    return system;
}

inline LocalSeconds LocalSecondsOf(const SYSTEMTIME& system) {
    return ToLocalSeconds(LocalTime{system.wYear, system.wMonth, system.wDay, system.wHour,
                                    system.wMinute, system.wSecond});
}

}  // namespace tarnix
