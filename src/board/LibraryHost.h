// The board library run in a host program of Tarnix's own, as the board
// control sees it: the library's calls go to the host and come back. A host
// that faults, ends, stops answering or answers out of turn is lost: the call
// gives CallNotMade, Lost() turns true and Failure() says why; it stays gone
// until started again.
#pragma once

#include <string>

#include "board/BoardLibrary.h"

namespace tarnix {

class LibraryHost : public BoardLibrary {
public:
    // Starts a new host, ending one that still runs. False when none can be
    // started; it is then lost.
    virtual bool Start() = 0;
    // Ends the host, if one runs.
    virtual void End() = 0;
    // From another thread: ends the running host at once, so that a call
    // waiting for it comes back lost.
    virtual void Interrupt() = 0;
    // What became of a lost host, in words that follow "The board library ":
    // "ended with code 0xC0000005", "stopped answering after 10 s".
    virtual std::string Failure() const = 0;
};

}  // namespace tarnix
