#include "SimTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarnix::sim {
namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SimTrace, AppendsOneLinePerCall) {
    const std::string path = testing::TempDir() + "sim_trace_test.txt";
    std::remove(path.c_str());
    AppendTraceLine(path, "RescanBoards");
    AppendTraceLine(path, "PickBoard -2 -> 0");
    EXPECT_EQ(FileText(path), "RescanBoards\r\nPickBoard -2 -> 0\r\n");
    std::remove(path.c_str());
}

// The board must neither throw into the host nor make a place to write: no
// missing folder created, nothing dropped beside or inside a folder named as
// the file. And a later line to a good file still arrives.
TEST(SimTrace, AnUnwritablePlaceIsSkipped) {
    const std::filesystem::path scratch = testing::TempDir() + "sim_trace_unwritable";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch / "a folder");
    const std::string unwritable[] = {
        (scratch / "no such folder" / "trace.txt").string(),
        (scratch / "a folder").string(),
        "",
    };
    for (const std::string& path : unwritable) {
        EXPECT_NO_THROW(AppendTraceLine(path, "RescanBoards")) << path;
    }
    EXPECT_EQ(NamesIn(scratch), std::vector<std::string>{"a folder"});
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "a folder"));
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "a folder"));

    const std::string good = (scratch / "trace.txt").string();
    AppendTraceLine(good, "PickBoard -2 -> 0");
    EXPECT_EQ(FileText(good), "PickBoard -2 -> 0\r\n");
    std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace tarnix::sim
