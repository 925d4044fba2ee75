#include "recording/ExportFile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"

namespace tarnix {
namespace {

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(ExportFile, GetsItsNameOnlyOnceWholeAndReplacesAnEarlierFile) {
    testing::TempFolder folder;
    const std::string path = folder.Path() + "\\Saturday.csv";
    testing::WriteFileBytes(path, "an earlier export");
    std::string expected;
    {
        ExportFile file(path);
        ASSERT_TRUE(file.Opened());
        for (int k = 0; k < 30000; ++k) {
            const std::string row = "2024-03-07 09:00:" + std::to_string(k) + ",71.327\r\n";
            ASSERT_TRUE(file.Write(row));
            expected += row;
        }
        // Over a megabyte is on the disk, under the temporary name only.
        EXPECT_EQ(testing::ReadFileBytes(path), "an earlier export");
        EXPECT_TRUE(Exists(path + ".part"));
        ASSERT_TRUE(file.Finish()) << file.Failure();
    }
    EXPECT_EQ(testing::ReadFileBytes(path), expected);
    EXPECT_FALSE(Exists(path + ".part"));
}

TEST(ExportFile, AnExportNotFinishedLeavesNothingBehind) {
    testing::TempFolder folder;
    const std::string path = folder.Path() + "\\Saturday.csv";
    {
        ExportFile file(path);
        ASSERT_TRUE(file.Write(std::string(3 << 20, 'x')));
    }
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(path + ".part"));
}

TEST(ExportFile, AFileThatCannotBeMadeSaysWhy) {
    testing::TempFolder folder;
    const std::string path = folder.Path() + "\\no such folder\\Saturday.csv";
    ExportFile file(path);
    EXPECT_FALSE(file.Opened());
    EXPECT_FALSE(file.Write("x"));
    EXPECT_FALSE(file.Finish());
    EXPECT_EQ(file.Failure().rfind("\"" + path + "\" cannot be made: error 3: ", 0), 0u)
        << file.Failure();
}

}  // namespace
}  // namespace tarnix
