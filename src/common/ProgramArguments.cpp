#include "common/ProgramArguments.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "common/SystemPath.h"

namespace tarnix {

std::vector<std::string> ProgramArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int k = 1; k < count; ++k) {
            arguments.push_back(Utf8Path(wide[k]));
        }
        LocalFree(wide);
    }
    return arguments;
}

}  // namespace tarnix
