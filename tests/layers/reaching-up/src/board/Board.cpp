// A board file that reports by reaching up into the windows: the layer check
// must refuse it.
#include "windows/EventLog.h"
