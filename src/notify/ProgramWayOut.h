// Notifications given to the plant's own program (Win32 edge): it is run once
// per notification (see PlantProgram.h). A run that ends with a failing exit
// code, or lasts too long, has taken its notification: that one is let go and
// the trouble said once. A program that cannot be started (gone, locked)
// leaves the notification waiting, to be tried again.
#pragma once

#include <string>

#include "notify/NotificationSender.h"
#include "notify/PlantProgram.h"

namespace tarnix {

class ProgramWayOut : public WayOut {
public:
    explicit ProgramWayOut(PlantProgram program) : program_(std::move(program)) {}

    // "the program C:\Plant\tell.cmd", in the program's 8-bit text.
    std::string Name() const override;
    Result Deliver(const Notification& notification,
                   const std::function<bool()>& stopping) override;

private:
    const PlantProgram program_;
};

}  // namespace tarnix
