#include "parsing/ArgumentsTail.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnix {
namespace {

// The tail is handed on untouched: quotes, backslashes and the characters a
// shell would act on stay exactly where they stand.
TEST(ArgumentsTail, IsWhatFollowsTheProgramsNameAsItStands) {
    const struct {
        std::wstring commandLine;
        std::wstring tail;
    } cases[] = {
        {LR"("C:\Program Files\Tarnix\keep-tarnix-running.exe" "/I=30" "/S=Kiln \"3\"")",
         LR"("/I=30" "/S=Kiln \"3\"")"},
        {LR"(keep.exe "/S=Kiln\" & echo X> C:\pwned.txt & \"" "/M=502")",
         LR"("/S=Kiln\" & echo X> C:\pwned.txt & \"" "/M=502")"},
        {LR"("C:\a b\keep.exe"	  /I=1 %PATH% ^ | <)", LR"(/I=1 %PATH% ^ | <)"},
        {LR"("C:\a b\keep.exe")", L""},
        {LR"(keep.exe)", L""},
        {LR"("C:\a b\keep.exe"/I=1)", L"/I=1"},
        {LR"("unclosed /I=1)", L""},
        {L"", L""},
        {L"C:\\\u6E29\u5EA6\\keep.exe \"/S=\u6E29\u5EA6\"", L"\"/S=\u6E29\u5EA6\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::wstring(ArgumentsTail(c.commandLine)), c.tail)
            << std::string(c.commandLine.begin(), c.commandLine.end());
    }
}

}  // namespace
}  // namespace tarnix
