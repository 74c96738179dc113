// One area with 2,000 items: the time of one layout and of one full paint,
// with and without the icon layer, and how many icons a paint loads.
#include "Bench.h"
#include "BenchAreaRecord.h"

#include "area/AreaWnd.h"
#include "area/GridLayout.h"
#include "area/IconLayerCompose.h"
#include "area/ItemIcons.h"
#include "core/PaintHelpers.h"
#include "fw/MemoryDc.h"
#include "fw/Gdiplus.h"
#include "fw/ShellIcon.h"

#include "fw/Win32.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kItems = 2000;
constexpr int kRounds = 50;
constexpr RECT kRect{50, 50, 650, 850};

using Clock = std::chrono::steady_clock;

// Milliseconds since t0 as a mean over the rounds, not the best round as in BestSeconds: 0.4 s
// over 50 rounds gives 8 ms.
double Ms(Clock::time_point t0, int rounds = 1) { return korvbench::SecondsSince(t0) * 1000.0 / rounds; }

// An area with one tab whose items take three extensions in turn, so item 4 is a .png and item 5 a
// .docx. Nothing in this benchmark creates the folder, so the items are paths without files behind
// them.
korv::AreaCfg BigArea(const std::wstring& folder) {
    korv::AreaTab tab;
    tab.title = L"Tab 1";
    for (int i = 0; i < kItems; ++i) {
        const wchar_t* ext = (i % 3 == 0) ? L".txt" : (i % 3 == 1) ? L".png" : L".docx";
        tab.items.push_back(folder + L"\\Datei mit langem Namen " + std::to_wstring(i) + ext);
    }
    return korvbench::AreaRecord(L"bench-area", L"Bench", kRect, std::move(tab));
}

struct Run {
    double firstPaint = 0;
    double warmPaint = 0;
    double windowPaint = 0;
    int loadsFirst = 0;
    int loadsWarm = 0;
};

// The parameter loads refers to the counter that the icon loader in Run increments. That is how
// this function sees the loads its paints cause, so the loader must be in place before the call.
void PaintFigures(const korv::AreaCfg& cfg, int alpha, int& loads, const char* label) {
    CAreaWnd area;
    area.itemsAlpha = alpha;
    if (!area.CreateArea(cfg, nullptr, 0)) {
        std::printf("  area not created\n");
        return;
    }
    // The height fit grows the area to its monitor; keep the bench size.
    SetWindowPos(area.Hwnd(), nullptr, kRect.left, kRect.top, kRect.right - kRect.left, kRect.bottom - kRect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(area.Hwnd(), &client);
    // Whether there is a layer decides what is measured from here on: with one, the items are
    // painted apart from frame and background; without one, a Normal paint draws everything in one
    // go.
    const bool layer = area.IconLayerWindow() != nullptr;
    fw::MemoryDc dib(client.right, client.bottom);
    const PaintMode mode = layer ? PaintMode::UnderIconLayer : PaintMode::Normal;

    // Reset only now, so that loads during creation and resizing are not counted as the first
    // paint's.
    loads = 0;
    auto t0 = Clock::now();
    area.PaintArea(dib.Hdc(), client, mode);
    if (layer) area.PaintBuffered();
    // GDI may hold drawing calls back in a batch. Without the flush the clock would be read before
    // that work is done; the same holds for each flush before a reading below.
    GdiFlush();
    const double first = Ms(t0);
    const int loadsFirst = loads;

    t0 = Clock::now();
    for (int r = 0; r < kRounds; ++r) {
        area.PaintArea(dib.Hdc(), client, mode);
        if (layer) area.PaintBuffered();
    }
    GdiFlush();
    const double warm = Ms(t0, kRounds);

    // The real WM_PAINT: buffer, paint, copy to the window (and the layer).
    t0 = Clock::now();
    // RDW_UPDATENOW has WM_PAINT handled before the call returns, so the whole paint falls inside
    // the timing.
    for (int r = 0; r < kRounds; ++r)
        RedrawWindow(area.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const double window = Ms(t0, kRounds);

    // A selection that moves from cell to cell: the two cells are repainted.
    auto moveSelection = [&] {
        const auto start = Clock::now();
        for (int r = 0; r < kRounds; ++r) {
            // Steps through the first 20 cells and wraps: round 0 goes from 0 to 1, round 19 from
            // 19 back to 0.
            const int from = r % 20;
            const int to = (r + 1) % 20;
            area.SetSelection({to});
            // The old cell must lose its highlight and the new one gain it. Both rectangles gather
            // in the update region, and UpdateWindow then paints them in a single WM_PAINT.
            for (int cell : {from, to}) {
                const RECT rect = area.ItemRect(cell);
                InvalidateRect(area.Hwnd(), &rect, FALSE);
            }
            UpdateWindow(area.Hwnd());
        }
        return Ms(start, kRounds);
    };
    const double moved = moveSelection();
    // The same with the layer hidden: what is left is the system's work of
    // showing the layer's new pixels.
    double movedHidden = 0;
    if (layer) {
        ShowWindow(area.IconLayerWindow(), SW_HIDE);
        movedHidden = moveSelection();
        // The layer is needed again for the copy measured further down; SW_SHOWNA brings it back
        // without activating it.
        ShowWindow(area.IconLayerWindow(), SW_SHOWNA);
    }

    // The first paint's load count serves as the number of visible items, which holds as long as a
    // paint loads one icon for each visible item and none was loaded earlier.
    std::printf("  %s: icon layer %s, %d visible of %d items\n", label, layer ? "yes" : "no", loadsFirst, kItems);
    // The warm load count is a total, not a mean: it covers everything since the first paint,
    // including the WM_PAINT and selection rounds.
    std::printf(
        "    first paint %.2f ms (%d icon loads), warm paint %.2f ms (%d loads), WM_PAINT %.2f ms (goal 8 ms), "
        "WM_PAINT of a selection moving to the next cell %.2f ms\n",
        first, loadsFirst, warm, loads - loadsFirst, window, moved);
    if (layer)
        std::printf(
            "    the selection's WM_PAINT with the layer window hidden %.2f ms (the rest is the system showing "
            "the layer's new pixels)\n",
            movedHidden);

    if (layer) {
        t0 = Clock::now();
        for (int r = 0; r < kRounds; ++r)
            area.PaintArea(dib.Hdc(), client, PaintMode::UnderIconLayer);
        GdiFlush();
        const double under = Ms(t0, kRounds);
        t0 = Clock::now();
        for (int r = 0; r < kRounds; ++r)
            area.PaintArea(dib.Hdc(), client, PaintMode::IconLayer);
        GdiFlush();
        const double items = Ms(t0, kRounds);
        // The parts of one layer paint: two buffers, two passes, compose, copy to the layer.
        t0 = Clock::now();
        // Both buffers are also destroyed in each round, so the figure includes freeing them.
        for (int r = 0; r < kRounds; ++r) {
            fw::MemoryDc b(client.right, client.bottom);
            fw::MemoryDc w(client.right, client.bottom);
            korv::FillBuffer(b, 0x000000);
            korv::FillBuffer(w, 0xFFFFFF);
        }
        const double buffers = Ms(t0, kRounds);
        fw::MemoryDc black(client.right, client.bottom);
        fw::MemoryDc white(client.right, client.bottom);
        // The two buffers differ only in their fill before the same items pass. Where the results
        // agree, a pixel is opaque; where they still show black and white, nothing was drawn; a
        // difference of 127 out of 255 means about half covered.
        korv::FillBuffer(white, 0xFFFFFF);
        korv::FillBuffer(black, 0x000000);
        area.PaintArea(black.Hdc(), client, PaintMode::IconLayer);
        area.PaintArea(white.Hdc(), client, PaintMode::IconLayer);
        // The pixels are read directly from memory next, so all drawing must have reached them.
        GdiFlush();
        const std::vector<uint32_t> blackPass(black.Bits(),
                                              black.Bits() + static_cast<size_t>(client.right) * client.bottom);
        double compose = 0;
        for (int r = 0; r < kRounds; ++r) {
            // Puts the painted black pass back, so no round composes the result of the round
            // before. The clock starts after the copy, which keeps it out of the figure.
            std::copy(blackPass.begin(), blackPass.end(), black.Bits());
            t0 = Clock::now();
            korv::ComposeIconLayer(black.Bits(), white.Bits(), blackPass.size(), 0x262A32);
            // Each round adds a fiftieth of its time, so the sum is the mean: 50 rounds of 2 ms
            // add 0.04 ms each and give 2 ms.
            compose += Ms(t0, kRounds);
        }
        // The buffer covers the whole client area, the layer only this rectangle. Its left and top
        // are therefore the offset in the source, while the copy lands at 0,0 on the layer.
        const RECT target = area.IconLayerRect();
        HDC layerDc = GetDC(area.IconLayerWindow());
        t0 = Clock::now();
        for (int r = 0; r < kRounds; ++r)
            BitBlt(layerDc, 0, 0, target.right - target.left, target.bottom - target.top, black.Hdc(), target.left,
                   target.top, SRCCOPY);
        GdiFlush();
        const double blit = Ms(t0, kRounds);
        ReleaseDC(area.IconLayerWindow(), layerDc);
        std::printf(
            "    split: frame and background %.2f ms, making the two buffers (on a size change only) %.2f ms, one "
            "items pass %.2f ms (two per "
            "layer paint), compose %.2f ms, copy to the layer %.2f ms\n",
            under, buffers, items, compose, blit);
    } else {
        t0 = Clock::now();
        for (int r = 0; r < kRounds; ++r)
            area.PaintArea(dib.Hdc(), client, PaintMode::UnderIconLayer);
        GdiFlush();
        const double frame = Ms(t0, kRounds);
        // The items are not timed on their own here but taken as the difference: a warm paint of 6
        // ms with a frame of 2 ms leaves 4 ms.
        std::printf("    split: frame and background %.2f ms, items %.2f ms\n", frame, warm - frame);
    }
}

// What the items pass is made of: one label and one icon per visible cell.
void DrawingCosts() {
    constexpr int kCells = 77;
    fw::MemoryDc dib(600, 800);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HGDIOBJ old = SelectObject(dib.Hdc(), font);
    SetBkMode(dib.Hdc(), TRANSPARENT);
    const std::wstring label = L"Datei mit langem Namen 1234.docx";
    auto t0 = Clock::now();
    for (int r = 0; r < kRounds; ++r) {
        for (int i = 0; i < kCells; ++i) {
            // Seven columns, 78 pixels apart, in rows 76 pixels apart. Cell 10 is column 3 of row
            // 1: its label spans 237 to 309 across and 116 to 150 down, and the 32-pixel icon
            // drawn later sits centred above it at 257, 82.
            RECT cell{(i % 7) * 78 + 3, (i / 7) * 76 + 40, (i % 7) * 78 + 75, (i / 7) * 76 + 74};
            DrawTextW(dib.Hdc(), label.c_str(), static_cast<int>(label.size()), &cell,
                      DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_EDITCONTROL | DT_NOPREFIX);
        }
    }
    GdiFlush();
    const double text = Ms(t0, kRounds);
    fw::ShellIcon shell = fw::LoadShellIcon(L"C:\\x.txt", false, false, false);
    t0 = Clock::now();
    for (int r = 0; r < kRounds; ++r)
        for (int i = 0; i < kCells; ++i)
            DrawIconEx(dib.Hdc(), (i % 7) * 78 + 23, (i / 7) * 76 + 6, shell.icon, 32, 32, 0, nullptr, DI_NORMAL);
    GdiFlush();
    const double icons = Ms(t0, kRounds);
    const std::unique_ptr<korv::IconPixels> cached = korv::IconPixels::FromIcon(shell.icon);
    korv::IconBlitter blitter;
    t0 = Clock::now();
    // If the icon could not be converted, the loop does not run and the printed figure is close to
    // zero.
    for (int r = 0; r < kRounds && cached; ++r)
        for (int i = 0; i < kCells; ++i)
            blitter.Draw(dib.Hdc(), *cached, (i % 7) * 78 + 23, (i / 7) * 76 + 6, 32);
    GdiFlush();
    const double blended = Ms(t0, kRounds);
    std::printf("    of which %d word-wrapped labels %.2f ms; %d icons as icons %.2f ms, as cached pixels %.2f ms\n",
                kCells, text, kCells, icons, blended);
    if (shell.icon) DestroyIcon(shell.icon);
    // The font has to be out of the DC before it is deleted, since GDI does not delete a selected
    // font.
    SelectObject(dib.Hdc(), old);
    DeleteObject(font);
}

void Run() {
    fw::GdiplusScope gdiplus;
    wchar_t base[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, base) == 0) return;
    const std::wstring folder = std::wstring(base) + L"korvbench-area-" + std::to_wstring(GetCurrentProcessId());
    const korv::AreaCfg cfg = BigArea(folder);

    int loads = 0;
    // Counts each icon request and still loads through the shell, so the first paint keeps its
    // real cost. The counter is declared before the seam and thus outlives it.
    korv::ItemIconLoaderSeam counting([&loads](const korv::ItemIconRequest& request) {
        ++loads;
        fw::ShellIcon shell = fw::LoadShellIcon(request.path, request.exists, request.folder, request.extraLarge);
        return korv::LoadedItemIcon{shell.icon, std::move(shell.displayName)};
    });

    {
        CAreaWnd area;
        if (area.CreateArea(cfg, nullptr, 0)) {
            const RECT body = area.BodyRect();
            const korv::CellMetrics m = korv::CellMetricsFor(L"medium", false, body.right - body.left, area.Dpi());
            const int columns = korv::ColumnCount(body.right - body.left, m.cellWidth);
            auto t0 = Clock::now();
            korv::GridLayout layout;
            // Only the last layout is kept, for its row count; the time is the mean of the 50.
            for (int r = 0; r < kRounds; ++r)
                layout = korv::LayoutGrid(area.Items(), columns, m.cellWidth, m.cellHeight, area.Dpi());
            std::printf("  layout of %d items in %d columns: %.3f ms (%d rows)\n", kItems, columns, Ms(t0, kRounds),
                        layout.rowsUsed);
        }
    }
    PaintFigures(cfg, 255, loads, "opaque");
    // Its output line begins with "of which" and continues the opaque run's figures, so it has to
    // follow that call directly.
    DrawingCosts();
    PaintFigures(cfg, 200, loads, "translucent");
}

korvbench::Register reg(L"area", Run);

}  // namespace
