/*
 * Draws the whole chart into a bitmap kept between paints, with the pens, brushes and font
 * selected into its device context. The constructor measures the font once to get a ratio; each
 * Draw clears or resizes the bitmap, sets the font from that ratio and goes through the channels,
 * outline and label first, then the bar, then the alarm frame. Whatever changes the pen, brush or
 * text colour for one cell puts it back, because the next cell relies on it.
 */
#include "chart/ChartPainter.h"

#include <string>
#include <utility>

#include "chart/BarGradient.h"
#include "chart/ChartGeometry.h"
#include "chart/FillBarGradient.h"
#include "common/Exception.h"
#include "common/SystemErrorText.h"

namespace tarnix {

namespace {

constexpr COLORREF LabelColour = RGB(0x60, 0x60, 0x60);
constexpr COLORREF HoverLabelColour = RGB(0xC0, 0xC0, 0xC0);  // silver
constexpr COLORREF GridColour = RGB(0x18, 0x18, 0x18);
constexpr COLORREF OutlineColour = RGB(0x30, 0x30, 0x30);
constexpr COLORREF HoverOutlineColour = RGB(0x60, 0x60, 0x60);
constexpr COLORREF AlarmColour = RGB(0xFF, 0x30, 0x20);
// The frame of a cell in alarm, thick enough to tell from the outline of
// every other cell without its colour.
constexpr int AlarmFrameWidth = 3;

constexpr char FontFace[] = "Tahoma";
constexpr int MeasuringPoints = 256;
constexpr char MeasuredText[] = "200";
constexpr float MeasuredSpan = 224.0f;  // 7/8 of a column at 256 pixels per column

Pen MakePen(COLORREF colour, int width = 1) {
    Pen pen(CreatePen(PS_SOLID, width, colour));
    if (!pen) {
        throw Exception("Cannot create a pen for the chart: " + SystemErrorText(GetLastError()));
    }
    return pen;
}

int TextWidth(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace

ChartPainter::ChartPainter()
    : gridPen_(MakePen(GridColour)),
      outlinePen_(MakePen(OutlineColour)),
      hoverPen_(MakePen(HoverOutlineColour)),
      alarmPen_(MakePen(AlarmColour, AlarmFrameWidth)),
      alarmHatch_(CreateHatchBrush(HS_BDIAGONAL, AlarmColour)) {
    if (!alarmHatch_) {
        throw Exception("Cannot create a brush for the chart: " + SystemErrorText(GetLastError()));
    }
    HDC dc = chartBitmap_.Canvas();
    SetBkMode(dc, TRANSPARENT);  // text over the cells has no background
    SetTextColor(dc, LabelColour);
    SetFontPoints(MeasuringPoints);
    const int width = TextWidth(dc, MeasuredText);
    if (width <= 0) {
        throw Exception(std::string("Cannot measure the chart font ") + FontFace + ".");
    }
    // If the text measured 448 pixels, the ratio would be 0.5, and a column 20 pixels wide would
    // get a 10-point font.
    fontRatio_ = MeasuredSpan / static_cast<float>(width);
}

ChartPainter::~ChartPainter() = default;

void ChartPainter::SetFontPoints(int points) {
    // Draw asks for a size on every paint; only a changed column width costs a new font.
    if (font_ && points == fontPoints_) {
        return;
    }
    HDC dc = chartBitmap_.Canvas();
    // A negative height asks GDI for the character height without internal leading. A point is
    // 1/72 inch, so 9 points at 96 dpi give −12.
    const int height = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    Font font(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, FontFace));
    if (!font) {
        throw Exception(std::string("Cannot create the chart font ") + FontFace + ": " +
                        SystemErrorText(GetLastError()));
    }
    // The font in use is deselected before it goes.
    SelectObject(dc, font.Get());
    font_ = std::move(font);
    fontPoints_ = points;
}

void ChartPainter::Draw(int width, int height, const Readings& readings, int hoverIndex,
                        const std::bitset<ChannelCount>& inAlarm) {
    HDC dc = chartBitmap_.Canvas();

    // Black background: a fill when the size is unchanged, else a fresh bitmap,
    // whose pixels take the brush colour.
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    if (width == sizedWidth_ && height == sizedHeight_) {
        PatBlt(dc, 0, 0, width, height, PATCOPY);
    } else {
        chartBitmap_.SetHeight(0);
        chartBitmap_.SetWidth(width);
        chartBitmap_.SetHeight(height);
        chartBitmap_.ClearRowCache();
        // Recorded last: if a step above throws, the next Draw of this size resizes again instead
        // of taking the bitmap as ready.
        sizedWidth_ = width;
        sizedHeight_ = height;
    }
    // Outlines unfilled from here on.
    SelectObject(dc, GetStockObject(NULL_BRUSH));

    const int a = CellWidth(width);
    const int b = BarArea(height);
    const int hw = BarHalfWidth(a);

    SelectObject(dc, gridPen_.Get());
    // Grid lines go first, so that the bars cover them. LineTo leaves out its end point, so a line
    // stops at the last pixel of column 39.
    for (int row = 0; row < ChartRows; ++row) {
        const int y = GridLineY(row, b);
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, ChartColumns * a, y);
    }

    SelectObject(dc, outlinePen_.Get());
    SetFontPoints(RoundHalfEven(a * double{fontRatio_}));

    const double scale = BarScale(b);
    // For an area of 1000 × 624, a is 25, b is 200 and hw is 6. Channel 45 is in row 1, column 5:
    // x = 137, y0 = 212, y1 = 412. A reading of 1250 rises 100 pixels, so its bar starts at y =
    // 312.
    for (int i = 0; i < ChannelCount; ++i) {
        const int x = CellCentreX(i, a);
        const int y0 = CellTopY(i, b);
        const int y1 = y0 + b;
        // The hovered cell shows its number even when it is not a multiple of five; a hoverIndex
        // of −1 matches no cell.
        if (i == hoverIndex) {
            SetTextColor(dc, HoverLabelColour);
            SelectObject(dc, hoverPen_.Get());
            DrawCell(chartBitmap_, x, hw, i, y0, y1);
            SetTextColor(dc, LabelColour);
            SelectObject(dc, outlinePen_.Get());
        } else if (i % 5 == 0) {
            DrawCell(chartBitmap_, x, hw, i, y0, y1);
        } else {
            DrawCell(chartBitmap_, x, hw, NoLabel, y0, y1);
        }

        const double v = readings[static_cast<std::size_t>(i)];
        const bool alarm = inAlarm[static_cast<std::size_t>(i)];
        // A missing reading must skip the fill altogether, since a rise of 0 still paints one
        // pixel row.
        if (!IsNoReading(v)) {
            const RECT bar{x - hw, y1 - BarRise(v, scale, b), x + hw, y1};
            // FillBarGradient includes the right and bottom edges while Rectangle leaves them out:
            // with hw = 6 the bar is 13 pixels wide and the outline 12.
            FillBarGradient(chartBitmap_, bar, alarm ? AlarmBarColour : BarColour, rowBuffer_);
        }
        // The frame comes after the bar, which would otherwise paint over its sides.
        if (alarm) {
            DrawAlarmFrame(x, hw, y0, y1, IsNoReading(v));
        }
    }
}

void ChartPainter::DrawAlarmFrame(int x, int hw, int y0, int y1, bool hatched) {
    HDC dc = chartBitmap_.Canvas();
    SelectObject(dc, alarmPen_.Get());
    // Rectangle fills its inside with the current brush, so a cell with a bar needs the null brush
    // to keep the bar visible.
    SelectObject(dc, hatched ? alarmHatch_.Get() : GetStockObject(NULL_BRUSH));
    Rectangle(dc, x - hw, y0, x + hw, y1);
    // DrawCell counts on an empty brush and the outline pen for the next channel.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, outlinePen_.Get());
}

void DrawCell(ScanBitmap& bitmap, int x, int hw, int label, int y0, int y1) {
    HDC dc = bitmap.Canvas();
    Rectangle(dc, x - hw, y0, x + hw, y1);
    if (label != NoLabel) {
        const std::string text = std::to_string(label);
        TextOutA(dc, x - TextWidth(dc, text) / 2, y0, text.data(), static_cast<int>(text.size()));
    }
}

}  // namespace tarnix
