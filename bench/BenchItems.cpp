// Item list figures: a folder portal read with its listing capped at 20,000
// entries, below and above the cap; the mouse hit tests over 2,000 items.
#include "Bench.h"

#include "area/AreaWnd.h"
#include "area/PortalListing.h"

#include "fw/Win32.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints two groups of figures for an item area: the mouse hit tests on an area whose tab lists
// 2,000 paths, then a portal refresh on a temporary folder that grows from 20,000 to 25,000 files.
// Run measures the hit tests first, then fills the folder and keeps one window for both refresh
// figures, so the second reading differs only in the added files. If a window or a file cannot be
// made, the figures that need it are left out without a message.
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

// Makes empty files numbered from `from` up to but not including `to`, so the ranges 0 to 20000
// and 20000 to 25000 join without overlap. The first failure ends the run and leaves the earlier
// files in place.
bool AddFiles(const std::wstring& folder, int from, int to) {
    for (int i = from; i < to; ++i) {
        const std::wstring path = folder + L"\\Eintrag " + std::to_wstring(i) + L".txt";
        const HANDLE h =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
    }
    return true;
}

void ReadFigures(CAreaWnd& area, int entries) {
    // Larger than a real reading, so the first round replaces it.
    double best = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = Clock::now();
        area.RefreshPortal();
        best = std::min(best, korvbench::SecondsSince(t0));
    }
    std::printf("  ReadPortal on a folder of %d entries: %.1f ms (%zu items shown)\n", entries, best * 1000.0,
                area.Items().size());
}

korv::AreaCfg BenchRecord(const std::wstring& portal) {
    korv::AreaCfg cfg;
    cfg.id = L"bench-items";
    cfg.title = L"Bench";
    cfg.w = 600;
    cfg.h = 800;
    korv::AreaTab tab;
    tab.title = L"Tab 1";
    tab.portal = portal;
    cfg.tabs.push_back(tab);
    return cfg;
}

void HitTestFigures() {
    korv::AreaCfg cfg = BenchRecord(L"");
    korv::AreaTab& tab = cfg.tabs[0];
    for (int i = 0; i < 2000; ++i)
        tab.items.push_back(L"C:\\nowhere\\Datei " + std::to_wstring(i) + L".txt");
    CAreaWnd area;
    if (!area.CreateArea(cfg, nullptr, 0)) return;
    // The last visible row is the worst case: every test scans the cells in order.
    const RECT body = area.BodyRect();
    const POINT p{body.right - 5, body.bottom - 5};
    constexpr int kCalls = 200;
    // The results are summed and the sum decides a print below, so the compiler cannot drop the
    // timed calls as unused.
    int sink = 0;
    const auto time = [&](const char* name, auto&& fn) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kCalls; ++i)
            sink += fn();
        std::printf("  %s over 2000 items: %.3f ms per call\n", name, korvbench::SecondsSince(t0) * 1000.0 / kCalls);
    };
    time("HitTestItem", [&] { return area.HitTestItem(p); });
    time("HoverButtonAt", [&] { return area.HoverButtonAt(p).button; });
    // This point lies right of and below the body, unlike the corner the two other tests use.
    time("InsertIndexAt", [&] { return area.InsertIndexAt(POINT{body.right + 5, body.bottom + 2000}); });
    if (sink == 42) std::printf(" ");
}

void Run() {
    HitTestFigures();
    const korvtest::TempDir temp;
    const std::wstring& folder = temp.Path();
    const korv::AreaCfg cfg = BenchRecord(folder);
    if (AddFiles(folder, 0, 20000)) {
        CAreaWnd area;
        if (area.CreateArea(cfg, nullptr, 0)) {
            ReadFigures(area, 20000);
            if (AddFiles(folder, 20000, 25000)) ReadFigures(area, 25000);
        }
    }
}

korvbench::Register reg(L"items", Run);

}  // namespace
