// One clock area: a tick whose text is unchanged (what it invalidates and how
// often it allocates) and one full paint of the area, time and long date.
#include "Bench.h"

#include "area/AreaWnd.h"
#include "areahost/AreaMessages.h"
#include "core/heap/SmallBlockHeap.h"
#include "fw/ClockSeam.h"
#include "fw/MemoryDc.h"

#include "fw/Win32.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kTicks = 2000;
constexpr int kPaints = 200;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point t0, int rounds) { return korvbench::SecondsSince(t0) * 1000.0 / rounds; }

void Run() {
    // The clock stands still, so every tick after the first finds its text unchanged.
    const uint64_t instant = fw::SystemFileTime();
    fw::ClockSeam seam(nullptr, [instant] { return instant; });
    korv::AreaCfg cfg;
    cfg.id = L"bench-clock";
    cfg.kind = L"clock";
    cfg.title = L"Uhr";
    cfg.x = 60;
    cfg.y = 60;
    cfg.w = 320;
    cfg.h = 180;
    CAreaWnd area;
    if (!area.CreateArea(cfg, nullptr, 0)) {
        std::printf("  area not created\n");
        return;
    }
    SetWindowPos(area.Hwnd(), nullptr, cfg.x, cfg.y, cfg.w, cfg.h, SWP_NOZORDER | SWP_NOACTIVATE);
    const HWND hwnd = area.Hwnd();

    // The first tick stores the key; the ones after it find the text unchanged.
    SendMessageW(hwnd, WM_TIMER, korv::area::kTimerClock, 0);
    ValidateRect(hwnd, nullptr);
    int invalidated = 0;
    size_t allocations = 0;
    const auto t0 = Clock::now();
    {
        const korv::LargeBlockWatch watch;
        for (int i = 0; i < kTicks; ++i) {
            SendMessageW(hwnd, WM_TIMER, korv::area::kTimerClock, 0);
            if (GetUpdateRect(hwnd, nullptr, FALSE)) {
                ++invalidated;
                ValidateRect(hwnd, nullptr);
            }
        }
        allocations = watch.Blocks();
    }
    const double tick = Ms(t0, kTicks);
    std::printf("  unchanged tick: %.4f ms, %d of %d ticks invalidated, %zu allocations in all\n", tick, invalidated,
                kTicks, allocations);

    RECT client{};
    GetClientRect(hwnd, &client);
    fw::MemoryDc dib(client.right, client.bottom);
    area.PaintArea(dib.Hdc(), client, PaintMode::Normal);
    GdiFlush();
    const auto t1 = Clock::now();
    for (int i = 0; i < kPaints; ++i)
        area.PaintArea(dib.Hdc(), client, PaintMode::Normal);
    GdiFlush();
    const double paint = Ms(t1, kPaints);
    const auto t2 = Clock::now();
    for (int i = 0; i < kPaints; ++i)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const double window = Ms(t2, kPaints);
    std::printf("  full paint of a %ldx%ld clock area with the date: %.3f ms, WM_PAINT %.3f ms\n", client.right,
                client.bottom, paint, window);
}

korvbench::Register reg(L"clock", Run);

}  // namespace
