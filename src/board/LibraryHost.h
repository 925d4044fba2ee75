// The board library run in a host program of Tarnix's own, as the board
// control sees it: the library's calls go to the host and come back. A host
// that faults, ends, stops answering or answers out of turn makes the call
// throw HostFailure; it is gone then until started again.
#pragma once

#include <stdexcept>
#include <string>

#include "board/ZelkorLibrary.h"

namespace tarnix {

// What became of the host, in words that follow "The board library ":
// "ended with code 0xC0000005", "stopped answering after 10 s".
class HostFailure : public std::runtime_error {
public:
    explicit HostFailure(const std::string& what) : std::runtime_error(what) {}
};

class LibraryHost : public ZelkorLibrary {
public:
    // Starts a new host, ending one that still runs. Throws HostFailure when
    // none can be started.
    virtual void Start() = 0;
    // Ends the host, if one runs.
    virtual void End() = 0;
    // From another thread: ends the running host at once, so that a call
    // waiting for it fails with HostFailure.
    virtual void Interrupt() = 0;
};

}  // namespace tarnix
