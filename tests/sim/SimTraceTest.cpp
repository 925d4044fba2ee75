#include "SimTrace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tarnix::sim {
namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SimTrace, AppendsOneLinePerCall) {
    const std::string path = testing::TempDir() + "sim_trace_test.txt";
    std::remove(path.c_str());
    AppendTraceLine(path, "RescanBoards");
    AppendTraceLine(path, "PickBoard -2 -> 0");
    EXPECT_EQ(FileText(path), "RescanBoards\r\nPickBoard -2 -> 0\r\n");
    std::remove(path.c_str());
}

TEST(SimTrace, AnUnwritablePlaceIsSkipped) {
    AppendTraceLine(testing::TempDir() + "no such folder/trace.txt", "RescanBoards");
    AppendTraceLine("", "RescanBoards");
    std::ifstream in(testing::TempDir() + "no such folder/trace.txt");
    EXPECT_FALSE(in.is_open());
}

}  // namespace
}  // namespace tarnix::sim
