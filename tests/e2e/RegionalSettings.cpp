#include "e2e/RegionalSettings.h"

#include <windows.h>

#include <stdexcept>

namespace tarnix::test {

namespace {

constexpr const char* International = "Control Panel\\International";
constexpr const char* DecimalValue = "sDecimal";

HKEY OpenInternational() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, International, 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot open the regional settings");
    }
    return key;
}

void SetDecimal(HKEY key, const std::string& symbol) {
    RegSetValueExA(key, DecimalValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(symbol.c_str()),
                   static_cast<DWORD>(symbol.size() + 1));
}

}  // namespace

UserDecimalSymbol::UserDecimalSymbol(const std::string& symbol) {
    HKEY key = OpenInternational();
    char value[16] = {};
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, DecimalValue, nullptr, &type, reinterpret_cast<BYTE*>(value),
                         &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        hadValue_ = true;
        oldValue_ = value;
    }
    SetDecimal(key, symbol);
    RegCloseKey(key);
}

UserDecimalSymbol::~UserDecimalSymbol() {
    HKEY key = OpenInternational();
    if (hadValue_) {
        SetDecimal(key, oldValue_);
    } else {
        RegDeleteValueA(key, DecimalValue);
    }
    RegCloseKey(key);
}

}  // namespace tarnix::test
