// Linux programs the Windows tests run as clients of the program under test
// (the real Modbus clients). Wine starts a Unix program like any other but
// says nothing of how it ended, so each runs under a shell that leaves its
// output and exit code in files the test waits for.
#pragma once

#include <string>
#include <vector>

namespace tarnix::test {

struct LinuxClientRun {
    // -1 when the client could not be started or did not end in time.
    int exitCode = -1;
    std::string output;
};

// Runs the Unix program arguments[0] (a full path) with the others, and waits
// up to timeoutMs for it to end.
LinuxClientRun RunLinuxClient(const std::vector<std::string>& arguments,
                              unsigned timeoutMs = 600000);

// The Unix path of a Windows one, as Wine maps it; empty when it maps none.
std::string UnixPathOf(const std::string& path);

}  // namespace tarnix::test
