// A failure that may come back poll after poll (a disk that refuses every
// write, a file another program holds, a board that fails every scan, a DDE
// link whose program is gone). It is reported when it starts and once more when
// it is over, with how many polls it lasted, never once per poll: the event log
// keeps only its last 64 lines, and the line that says what went wrong first
// must not be pushed out by its own repeats.
#pragma once

#include <cstdint>
#include <string>

#include "common/Reporter.h"

namespace tarnix {

// "1 poll", "37 polls".
std::string PollCount(std::int64_t polls);

class Incident {
public:
    // The reporter must outlive the incident.
    explicit Incident(Reporter& reporter) : reporter_(reporter) {}

    // A poll in which the failure happened. The first poll of an incident
    // reports line; later ones are only counted, whatever their line says.
    // An incident whose first line is empty (a repeat of what was told a
    // moment ago) is counted without a line and ends without one. True when
    // this poll started the incident.
    bool Happened(const std::string& line);

    // A poll in which the failure did not happen. When an incident was going
    // on, reports endLine(PollCount(polls it lasted)), a std::string, and the
    // next failure starts a new incident. Built only when reported, so a
    // caller may call this every poll.
    template <class EndLine>
    void End(EndLine endLine) {
        if (polls_ > 0) {
            const std::int64_t polls = polls_;
            polls_ = 0;
            if (told_) {
                reporter_.Report(endLine(PollCount(polls)));
            }
        }
    }

    // The failure gave way to another that was reported in its own words (a
    // board lost altogether): the incident ends without a line.
    void Supersede() { polls_ = 0; }

    bool Going() const { return polls_ > 0; }

    // The polls of the incident going on so far; 0 when none is.
    std::int64_t Polls() const { return polls_; }

private:
    Reporter& reporter_;
    std::int64_t polls_ = 0;
    bool told_ = false;
};

}  // namespace tarnix
