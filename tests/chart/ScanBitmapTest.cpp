#include "chart/ScanBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/Exception.h"

namespace tarnix {
namespace {

std::string OffBitmapMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no exception)";
}

TEST(ScanBitmap, PixelPtrIsBoundedByTheBitmap) {
    ScanBitmap bitmap;
    bitmap.SetSize(7, 5);
    const struct {
        int x;
        int y;
        const char* message;  // nullptr: on the bitmap
    } cases[] = {
        {0, 0, nullptr},
        {6, 4, nullptr},
        {7, 0, "Pixel (7,0) is off the bitmap."},
        {0, -1, "Pixel (0,-1) is off the bitmap."},
        {-1, 5, "Pixel (-1,5) is off the bitmap."},
        {0, 5, "Pixel (0,5) is off the bitmap."},
        {-2147483647 - 1, 2147483647, "Pixel (-2147483648,2147483647) is off the bitmap."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        if (c.message == nullptr) {
            std::uint32_t* pixel = bitmap.PixelPtr(c.x, c.y);
            ASSERT_NE(pixel, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uint8_t*>(pixel), bitmap.ScanLine(c.y) + 4 * c.x);
            EXPECT_EQ(bitmap.PixelPtrStrict(c.x, c.y), pixel);
        } else {
            EXPECT_EQ(bitmap.PixelPtr(c.x, c.y), nullptr);
            EXPECT_EQ(OffBitmapMessage([&] { bitmap.PixelPtrStrict(c.x, c.y); }), c.message);
            EXPECT_EQ(OffBitmapMessage([&] { bitmap.GetPixel(c.x, c.y); }), c.message);
            EXPECT_EQ(OffBitmapMessage([&] { bitmap.SetPixel(c.x, c.y, 0); }), c.message);
        }
    }

    ScanBitmap empty;
    EXPECT_EQ(empty.PixelPtr(0, 0), nullptr);
    EXPECT_EQ(OffBitmapMessage([&] { empty.GetPixel(0, 0); }), "Pixel (0,0) is off the bitmap.");
}

TEST(ScanBitmap, PixelIsBlueGreenRedAndAByteWithoutMeaning) {
    ScanBitmap bitmap;
    bitmap.SetSize(3, 2);
    bitmap.SetPixel(0, 0, 0xFF123456u);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x00123456u);
    const std::uint8_t* bytes = bitmap.ScanLine(0);
    EXPECT_EQ(bytes[0], 0x56);  // blue
    EXPECT_EQ(bytes[1], 0x34);  // green
    EXPECT_EQ(bytes[2], 0x12);  // red
    EXPECT_EQ(bytes[3], 0xFF);  // stored unchanged

    // GDI sees the same pixel as red 0x12, green 0x34, blue 0x56.
    EXPECT_EQ(::GetPixel(bitmap.Canvas(), 0, 0), RGB(0x12, 0x34, 0x56));
}

TEST(ScanBitmap, DirectAccessSeesEarlierDrawing) {
    ScanBitmap bitmap;
    bitmap.SetSize(8, 8);
    // A new surface's brush is white; reading a pixel caches its row before the drawing.
    ASSERT_EQ(bitmap.GetPixel(2, 2), 0xFFFFFFu);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT square{1, 1, 4, 4};
    FillRect(bitmap.Canvas(), &square, red);
    DeleteObject(red);
    SetPixelV(bitmap.Canvas(), 6, 7, RGB(0, 0, 255));

    EXPECT_EQ(bitmap.GetPixel(2, 2), 0xFF0000u);
    EXPECT_EQ(bitmap.GetPixel(3, 3), 0xFF0000u);
    EXPECT_EQ(bitmap.GetPixel(4, 4), 0xFFFFFFu);
    EXPECT_EQ(bitmap.GetPixel(6, 7), 0x0000FFu);
}

TEST(ScanBitmap, ResizingToZeroAndBackGivesTheBrushColour) {
    ScanBitmap bitmap;
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    HGDIOBJ previous = SelectObject(bitmap.Canvas(), brush);
    bitmap.SetSize(6, 4);
    bitmap.SetPixel(1, 1, 0x00ABCDEFu);

    // A new width keeps the shared pixels and fills the new ones.
    bitmap.SetWidth(9);
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0x00ABCDEFu);
    EXPECT_EQ(bitmap.GetPixel(8, 1), 0x123456u);

    bitmap.SetHeight(0);
    EXPECT_EQ(bitmap.Width(), 9);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_EQ(bitmap.PixelPtr(0, 0), nullptr);
    bitmap.SetHeight(4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(bitmap.GetPixel(x, y), 0x123456u) << x << "," << y;
        }
    }
    SelectObject(bitmap.Canvas(), previous);
    DeleteObject(brush);
}

TEST(ScanBitmap, RowCacheFillsRowByRowAndIsRefilledAfterResize) {
    ScanBitmap bitmap;
    bitmap.SetSize(7, 5);
    EXPECT_TRUE(bitmap.RowCache().empty());
    bitmap.PixelPtr(2, 3);
    ASSERT_EQ(bitmap.RowCache().size(), 5u);
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(bitmap.RowCache()[y], y == 3 ? bitmap.ScanLine(3) : nullptr) << "row " << y;
    }

    bitmap.ClearRowCache();
    EXPECT_TRUE(bitmap.RowCache().empty());

    // After a resize and ClearRowCache every row address is fetched afresh and
    // points into the new pixel memory.
    bitmap.PixelPtr(0, 0);
    bitmap.SetSize(9, 6);
    bitmap.ClearRowCache();
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(reinterpret_cast<std::uint8_t*>(bitmap.PixelPtr(8, y)), bitmap.ScanLine(y) + 32)
            << "row " << y;
        EXPECT_EQ(bitmap.RowCache()[y], bitmap.ScanLine(y)) << "row " << y;
    }

    // A change of width alone moves the pixel memory too; the cache follows it
    // without being told.
    bitmap.SetWidth(20);
    EXPECT_TRUE(bitmap.RowCache().empty());
    for (int y = 0; y < 6; ++y) {
        bitmap.SetPixel(19, y, 0x00010203u);
        EXPECT_EQ(reinterpret_cast<std::uint8_t*>(bitmap.PixelPtr(19, y)), bitmap.ScanLine(y) + 76)
            << "row " << y;
    }
}

// Every pixel operation goes through PixelPtr, so this mirror image serves all.
class TMirroredBitmap : public ScanBitmap {
public:
    std::uint32_t* PixelPtr(int x, int y) override {
        return ScanBitmap::PixelPtr(Width() - 1 - x, y);
    }
};

TEST(ScanBitmap, AnOverrideOfPixelPtrServesAllFourOperations) {
    TMirroredBitmap mirrored;
    ScanBitmap& bitmap = mirrored;
    bitmap.SetSize(7, 2);
    bitmap.SetPixel(0, 1, 0xFF00BEEFu);
    std::uint32_t stored;
    std::memcpy(&stored, bitmap.ScanLine(1) + 4 * 6, sizeof stored);
    EXPECT_EQ(stored, 0xFF00BEEFu);
    EXPECT_EQ(bitmap.GetPixel(0, 1), 0x0000BEEFu);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(bitmap.PixelPtrStrict(0, 1)),
              bitmap.ScanLine(1) + 24);
    // Off the bitmap by the override's reckoning; the message names the point asked for.
    EXPECT_EQ(OffBitmapMessage([&] { bitmap.GetPixel(7, 0); }), "Pixel (7,0) is off the bitmap.");
}

}  // namespace
}  // namespace tarnix
