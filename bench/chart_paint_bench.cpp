// Times one paint of the bar chart with every bar at full height against the
// floor no paint can beat: clearing a bitmap of the same size and copying it to
// the window. Run under Wine on a display large enough for 1920 × 1040.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "chart/ScanBitmap.h"
#include "support/MedianTime.h"
#include "support/ReportedLines.h"
#include "windows/ChartWindow.h"

namespace {

constexpr int Runs = 300;

// Median time of one call, in milliseconds, after a warm-up.
double MedianMs(const std::function<void()>& call) {
    return tarnix::testing::MedianMilliseconds(call, Runs, 20);
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

}  // namespace

int main() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TarnixBenchHost";
    RegisterClassExA(&windowClass);

    tarnix::Readings full;
    full.fill(2499.9);

    std::printf("Chart paint, all 120 bars full, median of %d runs (ms)\n", Runs);
    std::printf("%-10s %12s %14s %14s %8s\n", "size", "draw only", "paint", "clear+copy", "ratio");
    const SIZE sizes[] = {{801, 319}, {1920, 1040}};
    for (const SIZE size : sizes) {
        const int w = size.cx;
        const int h = size.cy;
        HWND host = CreateWindowExA(0, "TarnixBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        tarnix::testing::ReportedLines reported;
        const tarnix::Observed<char> decimalSymbol('.');
        auto paint =
            std::make_unique<tarnix::ChartWindow>(host, decimalSymbol, RECT{0, 0, w, h}, reported);
        paint->Show(full);
        PumpMessages();

        // The chart drawn into ChartBitmap, then the whole Redraw
        // (drawing, copying to the window, hover line) with a channel hovered.
        tarnix::ChartPainter& chart = paint->Chart();
        const double drawMs = MedianMs([&] { chart.Draw(w, h, full, -1); });
        paint->OnMouseMove(350, 50);
        const double paintMs = MedianMs([&] { paint->Redraw(); });

        // The floor: clear a bitmap of the same size and copy it to the window.
        tarnix::ScanBitmap floor;
        SelectObject(floor.Canvas(), GetStockObject(BLACK_BRUSH));
        floor.SetSize(w, h);
        HWND target = paint->Handle();
        const double floorMs = MedianMs([&] {
            PatBlt(floor.Canvas(), 0, 0, w, h, PATCOPY);
            HDC dc = GetDC(target);
            BitBlt(dc, 0, 0, w, h, floor.Canvas(), 0, 0, SRCCOPY);
            ReleaseDC(target, dc);
        });

        char label[32];
        std::snprintf(label, sizeof label, "%dx%d", w, h);
        std::printf("%-10s %12.3f %14.3f %14.3f %8.2f\n", label, drawMs, paintMs, floorMs,
                    paintMs / floorMs);
        std::fflush(stdout);
        paint.reset();
        ShowWindow(host, SW_HIDE);
    }
    return 0;
}
