#include "publish/DdeLinkRecord.h"

#include <gtest/gtest.h>

#include "publish/DdeNames.h"

namespace tarnix {
namespace {

using namespace std::string_literals;

TEST(DdeLinkRecord, IsServiceTopicAndItemEachEndedByNul) {
    EXPECT_EQ(DdeLinkRecord("Tarnix", "PTData", "Live"), "Tarnix\0PTData\0Live\0"s);
    EXPECT_EQ(DdeLinkRecord("tarnix", "PTData", "Live"), "tarnix\0PTData\0Live\0"s);
}

TEST(DdeLinkRecord, ClipboardTextIsTheItemTextAndANul) {
    EXPECT_EQ(DdeClipboardText("Ch\t\xB0"
                               "F"),
              "Ch\t\xB0"
              "F\0"s);
    EXPECT_EQ(DdeClipboardText(""), "\0"s);
}

TEST(DdeNames, ServiceNameIsTheFileNameUpToItsFirstDot) {
    const struct {
        const char* text;
        const char* service;
    } cases[] = {
        {"Tarnix", "Tarnix"},
        {"C:\\Plant\\Tarnix.exe", "Tarnix"},
        {"C:\\Plant.v2\\tarnix.test.exe", "tarnix"},
        {"Z:/build/win64/publish_win32_test.exe", "publish_win32_test"},
        {"D:Tarnix.exe", "Tarnix"},
        {"\\\\server\\share\\Tarnix", "Tarnix"},
        {".hidden", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DdeServiceNameOf(c.text), c.service) << c.text;
    }
}

}  // namespace
}  // namespace tarnix
