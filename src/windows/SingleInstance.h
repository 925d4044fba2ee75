// One program per working folder. Two programs started in one folder (from the
// Startup folder and by a double-click, say) would write every row twice into
// the same files; the first claims the folder, and a later one brings the
// first one's main window forward and ends before it makes any file or DDE
// service.
#pragma once

#include <windows.h>

#include "common/KernelHandle.h"

namespace tarnix {

class SingleInstance {
public:
    // Claims the current working folder for this process, by the file
    // system's own name of the folder (however the folder was reached) without
    // regard to case, unless another program holds it.
    // The claim is given up when the instance goes.
    SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another program holds this folder.
    bool IsFirst() const { return first_; }

    // Called when not IsFirst: restores the other program's main window (of
    // windowClass) if it is minimised and makes it the foreground window,
    // waiting a few seconds for it should that program be starting still.
    // False when it cannot be found.
    bool BringFirstForward(const char* windowClass) const;

private:
    KernelHandle claim_;
    // The first program's process id, for a later one to find its window by;
    // closed before the claim.
    KernelHandle processId_;
    bool first_ = true;
};

}  // namespace tarnix
