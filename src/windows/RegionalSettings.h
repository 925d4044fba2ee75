// The user's regional settings the readings are shown with.
#pragma once

namespace tarnix {

// The decimal symbol of the user's regional settings, or a point when it
// cannot be read.
char ReadDecimalSymbol();

// True for the section name of a WM_SETTINGCHANGE that announces a change of
// the regional settings ("intl", in any case).
bool IsRegionalSettingsChange(const char* section);

}  // namespace tarnix
