#include "parsing/FolderClaimName.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnix {
namespace {

TEST(FolderClaimName, IsTheKindAndTheFolderWithoutBackslashes) {
    EXPECT_EQ(FolderClaimName("Tarnix in ", "C:\\PLANT\\LOGS"), "Tarnix in C:/PLANT/LOGS");
    EXPECT_EQ(FolderClaimName("Tarnix in ", "\\\\SERVER\\SHARE"), "Tarnix in //SERVER/SHARE");
    EXPECT_EQ(FolderClaimName("Tarnix in ", "C:\\"), "Tarnix in C:/");
}

TEST(FolderClaimName, KeepsALongFolderApartFromOthersWithinTheLimit) {
    const std::string deep = "C:\\" + std::string(300, 'A');
    const std::string name = FolderClaimName("Tarnix in ", deep + "\\ONE");
    const std::string other = FolderClaimName("Tarnix in ", deep + "\\TWO");
    // A folder whose end is the same but whose start differs.
    const std::string moved =
        FolderClaimName("Tarnix in ", "D:\\" + std::string(300, 'A') + "\\ONE");
    EXPECT_EQ(name.size(), MaxKernelObjectName);
    EXPECT_EQ(other.size(), MaxKernelObjectName);
    EXPECT_EQ(name.rfind("Tarnix in ", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), "/ONE");
    EXPECT_NE(name, other);
    EXPECT_NE(name, moved);
    EXPECT_EQ(name, FolderClaimName("Tarnix in ", deep + "\\ONE"));
    EXPECT_EQ(name.find('\\'), std::string::npos);
    // Just within the limit, a name is kept whole.
    const std::string fits(MaxKernelObjectName - 10, 'B');
    EXPECT_EQ(FolderClaimName("Tarnix in ", fits), "Tarnix in " + fits);
}

}  // namespace
}  // namespace tarnix
