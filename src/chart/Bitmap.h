// An off-screen 32-bit bitmap (a top-down DIB section) with its own drawing
// surface, a memory device context that pens, brushes and fonts are selected
// into and that GDI draws on.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tarnix {

class Bitmap {
public:
    // 0 × 0 pixels; the drawing surface exists from the start.
    Bitmap();
    virtual ~Bitmap();

    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // A width or height of 0 (negative counts as 0) discards all pixels. A new
    // size of at least 1 × 1 keeps the pixels the old and new size share and
    // gives all others the colour of the brush selected into the drawing
    // surface. A bitmap that cannot be created raises tarnix::Exception and
    // leaves the old one in place.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);

    // The drawing surface. Whatever is selected into it must stay alive until
    // it is selected out again or the bitmap is destroyed.
    HDC Canvas() const { return dc_; }

    // Address of the first byte of row y, after completing the GDI drawing still
    // pending, so that direct access sees it. Raises tarnix::Exception for a row
    // outside the bitmap.
    std::uint8_t* ScanLine(int y) const;

    // Bytes from one row to the next.
    int Stride() const { return width_ * 4; }

protected:
    // Called whenever the pixel memory moves or goes, so that a derived class can
    // drop addresses it keeps into it.
    virtual void PixelMemoryChanged() {}

private:
    HDC dc_ = nullptr;
    HGDIOBJ initialBitmap_ = nullptr;  // the DC's own 1 × 1 bitmap, selected back at the end
    HBITMAP dib_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tarnix
