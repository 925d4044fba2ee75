// Files are read back while others write them: the hourly log appending, a
// spreadsheet saving the channel file by moving the old one aside, writing
// the new one and deleting the old. A reader holding the file must refuse
// none of that.
#include "common/SharedFileReader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"

namespace tarnix {
namespace {

TEST(SharedFileReader, AWriterIsNeitherHeldUpNorRefusedWhileTheFileIsRead) {
    testing::TempFolder folder;
    testing::WriteFileBytes("channels.csv", "T0,Kiln\r\n");
    SharedFileReader reader("channels.csv");
    ASSERT_TRUE(reader.IsOpen());
    {
        testing::HeldFile writer("channels.csv", FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.Held());
        EXPECT_TRUE(writer.Append("T1,Dryer\r\n"));
    }
    EXPECT_TRUE(MoveFileA("channels.csv", "channels.bak")) << GetLastError();
    testing::WriteFileBytes("channels.csv", "T0,Oven\r\n");
    EXPECT_TRUE(DeleteFileA("channels.bak")) << GetLastError();
    char bytes[64];
    const std::size_t got = reader.Read(bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, got), "T0,Kiln\r\nT1,Dryer\r\n");
    EXPECT_EQ(reader.Read(bytes, sizeof bytes), 0u);
    EXPECT_FALSE(reader.Failed());
}

TEST(SharedFileReader, SaysWhyAFileCannotBeOpenedInTheCLibrarysWords) {
    testing::TempFolder folder;
    const SharedFileReader missing("no such file.csv");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.Missing());

    testing::WriteFileBytes("held.csv", "");
    testing::HeldFile held("held.csv", 0);
    ASSERT_TRUE(held.Held());
    const SharedFileReader refused("held.csv");
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_FALSE(refused.Missing());
    EXPECT_EQ(refused.WhyNot(), "Permission denied");
}

}  // namespace
}  // namespace tarnix
