// The channel file on disk under Wine: read when it changes and only then,
// kept while another program holds it, its UTF-8 names in the code page.
#include "channels/ChannelFileWatch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/ReportedLines.h"
#include "support/TempFolder.h"

namespace tarnix {
namespace {

class ChannelFileWatchTest : public ::testing::Test {
protected:
    void Write(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
        // Another time of writing, whatever the file system's resolution.
        const HANDLE file = CreateFileA(path_.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
        FILETIME time{};
        GetSystemTimeAsFileTime(&time);
        time.dwLowDateTime += static_cast<DWORD>(++writes_ * 20'000'000);
        SetFileTime(file, nullptr, nullptr, &time);
        CloseHandle(file);
    }

    testing::TempFolder folder_;
    std::string path_ = folder_.Path() + "\\Tarnix channels.csv";
    testing::ReportedLines log_;
    ChannelFileWatch watch_{path_, log_, ChannelFileWatch::Calibration::Said};
    int writes_ = 0;
};

TEST_F(ChannelFileWatchTest, ReadsTheFileWhenItChangesAndOnlyThen) {
    EXPECT_FALSE(watch_.Look('.'));  // no file: nothing to read
    EXPECT_FALSE(watch_.Settings()[0]);

    Write(
        "\xEF\xBB\xBF"
        "Channel,Name,High\n0,K\xC3\xB6ln,1450\n1,Bad,x\n");
    EXPECT_TRUE(watch_.Look('.'));
    ASSERT_TRUE(watch_.Settings()[0]);
    EXPECT_EQ(watch_.Settings()[0]->name, "K\xF6ln");  // Windows-1252 under Wine's default
    EXPECT_EQ(watch_.Settings()[0]->high, 1450000);
    for (int poll = 0; poll < 5; ++poll) {
        EXPECT_FALSE(watch_.Look('.'));
    }
    EXPECT_EQ(watch_.Reads(), 1);
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{
                                "Channel file \"Tarnix channels.csv\", line 3: the high limit "
                                "\"x\" is no number."});

    // Held by a program that lets nobody read it: the last good settings stay
    // until it can be read.
    Write("Channel,Name\n0,Kiln\n");
    const HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(watch_.Look('.'));
    EXPECT_EQ(watch_.Settings()[0]->name, "K\xF6ln");
    CloseHandle(held);
    EXPECT_TRUE(watch_.Look('.'));
    EXPECT_EQ(watch_.Settings()[0]->name, "Kiln");
    EXPECT_FALSE(watch_.Settings()[0]->high);

    // Removed: no settings, as without a file.
    DeleteFileA(path_.c_str());
    EXPECT_TRUE(watch_.Look('.'));
    EXPECT_FALSE(watch_.Settings()[0]);
    EXPECT_EQ(log_.Lines().size(), 1u);
}

// A file saved again and again as it was says its bad line once; a folder or
// a huge file in its place is one line, and the names and limits read before
// stay (no alarm ends for it).
TEST_F(ChannelFileWatchTest, SavedUnchangedOrReplacedByAFolderOrAHugeFileSaysOneLine) {
    const std::string good = "Channel,Name,High\n0,Kiln,1450\n1,Bad,x\n";
    Write(good);
    EXPECT_TRUE(watch_.Look('.'));
    for (int save = 0; save < 20; ++save) {
        Write(good);
        EXPECT_FALSE(watch_.Look('.'));
    }
    EXPECT_EQ(log_.Lines().size(), 1u);
    EXPECT_EQ(watch_.Reads(), 1);

    DeleteFileA(path_.c_str());
    ASSERT_TRUE(CreateDirectoryA(path_.c_str(), nullptr));
    for (int look = 0; look < 3; ++look) {
        EXPECT_FALSE(watch_.Look('.'));
    }
    ASSERT_TRUE(watch_.Settings()[0]);
    EXPECT_EQ(watch_.Settings()[0]->high, 1450000);
    RemoveDirectoryA(path_.c_str());

    // 200 MB of garbage: not read at all.
    {
        std::ofstream huge(path_, std::ios::binary);
        const std::string block(1 << 20, '#');
        for (int k = 0; k < 200; ++k) {
            huge << block;
        }
    }
    for (int look = 0; look < 3; ++look) {
        EXPECT_FALSE(watch_.Look('.'));
    }
    // Growing on: the same incident.
    std::ofstream(path_, std::ios::binary | std::ios::app) << std::string(1 << 20, '#');
    EXPECT_FALSE(watch_.Look('.'));
    EXPECT_EQ(watch_.Settings()[0]->high, 1450000);
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{
                  "Channel file \"Tarnix channels.csv\", line 3: the high limit \"x\" is no "
                  "number.",
                  "Channel file \"Tarnix channels.csv\" is not a file (a folder is in its place); "
                  "the channels keep the names and limits read before.",
                  "Channel file \"Tarnix channels.csv\" is too large (209715200 bytes; a channel "
                  "file is a few kilobytes, 1 MB at most); the channels keep the names and limits "
                  "read before."}));
    DeleteFileA(path_.c_str());
}

// The calibration goes into the event log as the file is read: each channel
// that is not plain type K at first, then each change; a channel whose line
// turns bad is not read, and is said again once mended.
TEST_F(ChannelFileWatchTest, SaysEachChannelsCalibrationAndEveryChangeOfIt) {
    Write("Channel,Name,Type,Offset\n17,Kiln top,S,1.5\n18,Hall,K,0\n19,,J,\n");
    EXPECT_TRUE(watch_.Look('.'));
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"Channel 17 Kiln top: type S, offset +1.5\xB0"
                                                      "F from now on.",
                                                      "Channel 19: type J, offset 0\xB0"
                                                      "F from now on."}));
    EXPECT_EQ(watch_.ChannelSensors()[17], (ChannelSensor{ThermocoupleType::S, 1500}));

    log_.Clear();
    Write("Channel,Name,Type,Offset\n17,Kiln top,S,1.5\n18,Hall,K,-0.25\n19,,X,\n");
    EXPECT_TRUE(watch_.Look('.'));
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{
                  "Channel file \"Tarnix channels.csv\", line 4: the type \"X\" is no "
                  "thermocouple type (J, K, T, E, N, R, S or B). Channel 19 has no readings until "
                  "the line is mended.",
                  "Channel 18 Hall: type K, offset -0.25\xB0"
                  "F from now on."}));
    EXPECT_FALSE(watch_.ChannelSensors()[19].type);

    log_.Clear();
    Write("Channel,Name,Type,Offset\n17,Kiln top,S,1.5\n18,Hall,K,-0.25\n19,,J,\n");
    EXPECT_TRUE(watch_.Look('.'));
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{"Channel 19: type J, offset 0\xB0"
                                                     "F from now on."});
}

}  // namespace
}  // namespace tarnix
