// A board library that misbehaves the way a faulty USB driver's library does,
// for the program's end-to-end tests; it is copied beside a copy of tarnix.exe
// as Zelkor.dll. One board at index 0 that takes every block and scans the
// known words of the channels the block selects, and then, as the variable
// MISBEHAVING_ZELKOR says, on every scan or on the 9th (the third poll's first):
//   overrun      every scan also writes 64 words (128 bytes) past word 127
//   block        the 9th scan takes 30 seconds
//   null-write   the 9th scan writes through a null pointer
//   raise        the 9th scan raises an exception, as a C++ exception of a
//                library built with another compiler reaches the program
//   smash        the 9th scan writes on past its words until it faults
//   abort        the 9th scan calls abort()
// With MISBEHAVING_ZELKOR_ONCE set, the 9th scan misbehaves only if the file
// misbehaved.txt is not in the current folder yet, and makes it first: only
// the first process that loads the library in that folder misbehaves.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "e2e/KnownWords.h"

namespace {

constexpr int FaultingScan = 9;

std::string Misbehaviour() {
    char value[64] = {};
    GetEnvironmentVariableA("MISBEHAVING_ZELKOR", value, sizeof value);
    return value;
}

const std::string misbehaviour = Misbehaviour();
int scans = 0;
int first = 0;
int last = 127;

// False when misbehaving once, and that once has been.
bool FirstTime() {
    if (GetEnvironmentVariableA("MISBEHAVING_ZELKOR_ONCE", nullptr, 0) == 0) {
        return true;
    }
    const HANDLE marker = CreateFileA("misbehaved.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(marker);
    return true;
}

// What the 9th scan does besides scanning.
void Misbehave(std::uint16_t* words) {
    if (!FirstTime()) {
        return;
    }
    if (misbehaviour == "block") {
        Sleep(30000);
    } else if (misbehaviour == "abort") {
        std::abort();
    } else if (misbehaviour == "raise") {
        RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    } else if (misbehaviour == "smash") {
        for (volatile std::uint16_t* past = words + 128;; ++past) {
            *past = 0xFFFF;
        }
    } else if (misbehaviour == "null-write") {
        *static_cast<volatile std::uint16_t*>(nullptr) = 1;
    }
}

}  // namespace

extern "C" {

std::uint32_t __stdcall Zelkor_RescanBoards() {
    return 0;
}

std::int32_t __stdcall Zelkor_PickBoard(std::int32_t) {
    return 0;
}

std::uint32_t __stdcall Zelkor_WriteAdcSetup(std::int32_t, std::uint8_t* config, std::uint32_t*) {
    first = (config[18] & 0x0F) | (config[20] & 0x0F) << 4;
    last = config[18] >> 4 | (config[20] >> 4) << 4;
    return 0;
}

std::uint32_t __stdcall Zelkor_ReadAdcScan(std::int32_t, std::uint16_t* words) {
    for (int channel = first; channel <= last; ++channel) {
        words[channel] = static_cast<std::uint16_t>(tarnix::test::KnownWord(channel));
    }
    if (misbehaviour == "overrun") {
        for (int word = 128; word < 192; ++word) {
            words[word] = 0xFFFF;
        }
    }
    if (++scans == FaultingScan) {
        Misbehave(words);
    }
    return 0;
}

std::uint32_t __stdcall Zelkor_ReleaseBoard(std::int32_t) {
    return 0;
}

}  // extern "C"
