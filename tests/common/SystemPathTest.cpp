#include "common/SystemPath.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnix {
namespace {

// A path reaches the wide calls as written while it is short, and in the long
// form, made whole, once it is not: the form past 260 characters takes no
// "..", "/" or doubled separator.
TEST(SystemPath, TakesTheLongFormOnlyWhereAWholePathNeedsIt) {
    const std::string deep(240, 'd');
    const std::wstring wideDeep(240, L'd');
    const struct {
        std::string path;
        std::wstring system;
    } cases[] = {
        {"C:\\Tarnix data\\Tarnix TC 2024.03.07 09.csv",
         L"C:\\Tarnix data\\Tarnix TC 2024.03.07 09.csv"},
        {"D:\\\xE6\xB8\xA9\xE5\xBA\xA6 T\xC3\xA4rnix", L"D:\\\u6E29\u5EA6 T\u00E4rnix"},
        {"C:\\" + deep + "\\x.csv", L"\\\\?\\C:\\" + wideDeep + L"\\x.csv"},
        {"C:/" + deep + "/a/../x.csv", L"\\\\?\\C:\\" + wideDeep + L"\\x.csv"},
        {"C:\\" + deep + "\\\\.\\x.csv", L"\\\\?\\C:\\" + wideDeep + L"\\x.csv"},
        {"\\\\plant-pc\\share\\" + deep, L"\\\\?\\UNC\\plant-pc\\share\\" + wideDeep},
        {"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + wideDeep},
        {deep + "\\x.csv", wideDeep + L"\\x.csv"},
        {"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemPath(c.path), c.system) << c.path.substr(0, 40);
    }
}

TEST(SystemPath, APathTheSystemGaveComesBackAsUtf8) {
    EXPECT_EQ(Utf8Path(L"D:\\\u6E29\u5EA6 T\u00E4rnix\\\U0001F321.csv"),
              "D:\\\xE6\xB8\xA9\xE5\xBA\xA6 T\xC3\xA4rnix\\\xF0\x9F\x8C\xA1.csv");
    EXPECT_EQ(SystemPath(Utf8Path(L"C:\\\u00E4\\\U0001F321")), L"C:\\\u00E4\\\U0001F321");
}

}  // namespace
}  // namespace tarnix
