// The window layer's own header, which the board file below must not include.
#pragma once
