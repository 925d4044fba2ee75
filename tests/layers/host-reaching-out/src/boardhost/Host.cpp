// The board library's host reaching into DDE, a layer below it but none of
// its own folders: the layer check must refuse it.
#include "publish/DdeServer.h"
