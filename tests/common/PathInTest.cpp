#include "common/PathIn.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnix {
namespace {

TEST(PathIn, JoinsWithTheFoldersOwnSeparatorOnce) {
    const struct {
        std::string folder;
        std::string name;
        std::string path;
    } cases[] = {
        {"C:\\Tarnix data", "Tarnix TC 2024.03.07 09.csv",
         "C:\\Tarnix data\\Tarnix TC 2024.03.07 09.csv"},
        {"C:\\Tarnix data\\", "x.csv", "C:\\Tarnix data\\x.csv"},
        {"C:\\", "x.csv", "C:\\x.csv"},
        {"\\\\plant-pc\\Tarnix data", "x.csv", "\\\\plant-pc\\Tarnix data\\x.csv"},
        {"/tmp/scratch", "x.csv", "/tmp/scratch/x.csv"},
        {"/tmp/scratch/", "x.csv", "/tmp/scratch/x.csv"},
        {"C:/Tarnix", "x.csv", "C:/Tarnix/x.csv"},
        {"", "x.csv", "x.csv"},
        {"C:\\Tarnix data", "", "C:\\Tarnix data\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathIn(c.folder, c.name), c.path) << c.folder << " + " << c.name;
    }
}

}  // namespace
}  // namespace tarnix
