#include "windows/RegionalSettings.h"

#include <windows.h>

namespace tarnix {

char ReadDecimalSymbol() {
    char symbol[8] = {};
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol, sizeof symbol);
    // length counts the terminating NUL: 2 or more means a symbol was read.
    return length >= 2 && symbol[0] != '\0' ? symbol[0] : '.';
}

bool IsRegionalSettingsChange(const char* section) {
    return section != nullptr && lstrcmpiA(section, "intl") == 0;
}

}  // namespace tarnix
