// DDE's own header, which the host below must not include.
#pragma once
