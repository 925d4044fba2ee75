// What becomes of a program of Tarnix's when something faults that nothing handles: a
// board library writing through a bad pointer, an exception no part catches.
#pragma once

namespace tarnix {

// From now on such a fault ends the process at once, with no system error box
// or crash dialog holding it on screen, so that whatever restarts the program
// (the restart recipe, the next logon) can. The exit code is the fault's
// exception code (0xC0000005 for an access violation), or 3 for an exception
// of the program's own that nothing caught or a call of abort().
void EndAtOnceOnFault();

}  // namespace tarnix
