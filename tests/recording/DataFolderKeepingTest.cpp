// The data folder's keeping over a real folder: the program's own files past
// keeping go, look-alikes, a subfolder's files and the days kept stay, and a
// file another program holds is said once and removed once let go.
#include "recording/DataFolderKeeping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/PathIn.h"
#include "support/TempFolder.h"

namespace tarnix {
namespace {

using testing::FileExists;
using testing::HeldFile;
using testing::TempFolder;
using testing::WriteFileBytes;

TEST(DataFolderKeeping, RemovesOnlyItsOwnFilesPastKeepingAndTriesAHeldOneAgain) {
    TempFolder folder;
    const std::vector<std::string> past = {
        "Tarnix TC 2024.03.01 00.csv", "Tarnix TC 2024.03.02 23.csv", "Tarnix alarms 2024.02.csv"};
    const std::vector<std::string> kept = {
        "Tarnix TC 2024.03.03 00.csv", "Tarnix TC 2024.03.05 10.csv",
        "Tarnix events 2024.03.csv",   "Tarnix TC 2024.03.01 00.csv.bak",
        "tarnix tc 2024.03.01 01.csv", "Tarnix TC 2024.3.1 02.csv",
        "Tarnix channels.csv"};
    for (const std::string& name : past) {
        WriteFileBytes(name, std::string(1000, 'x'));
    }
    for (const std::string& name : kept) {
        WriteFileBytes(name, "kept");
    }
    CreateDirectoryA("Tarnix TC 2024.02.01 00.csv", nullptr);
    CreateDirectoryA("old", nullptr);
    WriteFileBytes("old\\Tarnix TC 2024.01.01 00.csv", "in a subfolder");
    HeldFile held("Tarnix TC 2024.02.29 12.csv", FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(held.Held());

    FileKeeping keeping(2, {{"Tarnix events", "", "", ""}, {"Tarnix alarms", "", "", ""}});
    const LocalTime now{2024, 3, 5, 10, 30, 0};
    const auto remove = [&](const std::string& name) {
        return RemoveFromFolder(folder.Path(), name);
    };
    const auto never = [] { return false; };
    std::vector<std::string> lines = keeping.Sweep(ListFolder(folder.Path()), now, remove, never);
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "Removed 3 files older than 2 days from the data folder (3 KB).");
    EXPECT_EQ(lines[1].rfind("Cannot remove \"Tarnix TC 2024.02.29 12.csv\", older than 2 days: "
                             "error 32: ",
                             0),
              0u)
        << lines[1];
    for (const std::string& name : past) {
        EXPECT_FALSE(FileExists(name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(FileExists(name)) << name;
    }
    EXPECT_TRUE(FileExists("Tarnix TC 2024.02.01 00.csv"));
    EXPECT_TRUE(FileExists("old\\Tarnix TC 2024.01.01 00.csv"));

    EXPECT_TRUE(keeping.Sweep(ListFolder(folder.Path()), now, remove, never).empty());
    held.Release();
    lines = keeping.Sweep(ListFolder(folder.Path()), now, remove, never);
    EXPECT_EQ(lines, std::vector<std::string>{
                         "Removed 1 file older than 2 days from the data folder (0 KB)."});
    EXPECT_FALSE(FileExists("Tarnix TC 2024.02.29 12.csv"));
}

}  // namespace
}  // namespace tarnix
