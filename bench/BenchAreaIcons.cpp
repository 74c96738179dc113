// The icon resources of an area scrolled through a portal of 20,000 files:
// the process's GDI and USER objects (GetGuiResources), the GDI handles left
// free and what the area holds of icons, at the start, on the way down and at
// the end. The figures stay bounded when icons far out of view are let go.
#include "Bench.h"
#include "BenchAreaRecord.h"

#include "area/AreaWnd.h"
#include "area/ItemIcons.h"
#include "fw/Gdiplus.h"
#include "fw/MemoryDc.h"
#include "fw/Win32.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kFiles = 20000;
constexpr RECT kRect{50, 50, 650, 850};
constexpr int kReports = 8;

const wchar_t* const kExtensions[] = {L".txt", L".png", L".docx", L".pdf", L".zip", L".lnk", L".ini", L".csv"};

bool MakeFiles(const std::wstring& folder) {
    for (int i = 0; i < kFiles; ++i) {
        const std::wstring path =
            folder + L"\\Datei " + std::to_wstring(i) + kExtensions[i % (sizeof kExtensions / sizeof *kExtensions)];
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
    }
    return true;
}

// Some systems count no GUI objects (GetGuiResources gives 0 under Wine): what
// is left of the process's GDI handles shows the same, found by making
// brushes until none is given, then deleting them.
int FreeGdiHandles() {
    constexpr size_t kMost = 100000;
    std::vector<HBRUSH> made;
    made.reserve(kMost);
    while (made.size() < kMost) {
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        if (!brush) break;
        made.push_back(brush);
    }
    for (HBRUSH brush : made)
        DeleteObject(brush);
    return static_cast<int>(made.size());
}

void Report(const char* when, const CAreaWnd* area) {
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    std::printf("  %-22s GetGuiResources: %5lu GDI, %5lu USER objects; %6d GDI handles free", when,
                static_cast<unsigned long>(gdi), static_cast<unsigned long>(user), FreeGdiHandles());
    if (area) {
        const korv::HeldItemIcons held = area->HeldItemIcons();
        std::printf("; the area holds %5d icon handles, %5d converted icons", held.icons, held.converted);
    }
    std::printf("\n");
    std::fflush(stdout);
}

void Run() {
    fw::GdiplusScope gdiplus;
    int loads = 0;
    // A copy of one system icon for every request: an icon of its own, as the
    // shell hands out, without the shell's lookups that would take most of the
    // time here; the figures are about what the area keeps of its icons.
    HICON model = LoadIconW(nullptr, IDI_APPLICATION);
    korv::ItemIconLoaderSeam icons([&loads, model](const korv::ItemIconRequest&) {
        ++loads;
        return korv::LoadedItemIcon{CopyIcon(model), L""};
    });
    const korvtest::TempDir temp;
    const std::wstring folder = temp.Path();
    if (folder.empty() || !MakeFiles(folder)) {
        std::printf("  portal folder not made\n");
        return;
    }
    Report("before the area", nullptr);
    {
        korv::AreaTab tab;
        tab.title = L"Ordner";
        tab.portal = folder;
        const korv::AreaCfg cfg = korvbench::AreaRecord(L"bench-icons", L"Portal", kRect, std::move(tab));
        CAreaWnd area;
        if (!area.CreateArea(cfg, nullptr, 0)) {
            std::printf("  area not created\n");
            return;
        }
        SetWindowPos(area.Hwnd(), nullptr, kRect.left, kRect.top, kRect.right - kRect.left, kRect.bottom - kRect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        std::printf("  %zu items in the portal\n", area.Items().size());
        Report("area made", &area);
        RECT client{};
        GetClientRect(area.Hwnd(), &client);
        fw::MemoryDc dib(client.right, client.bottom);
        const RECT body = area.BodyRect();
        const int rows = area.LayoutItems().rowsUsed;
        const int visible = std::max<int>(1, (body.bottom - body.top) / area.CellHeight());
        const int pages = (rows + visible - 1) / visible;
        const auto t0 = std::chrono::steady_clock::now();
        for (int page = 0; page < pages; ++page) {
            area.SetScrollRow(page * visible);
            area.ClampScroll();
            area.PaintArea(dib.Hdc(), client, PaintMode::Normal);
            if ((page + 1) % std::max(1, pages / kReports) == 0 && page + 1 < pages) {
                const std::string when =
                    "after " + std::to_string(page + 1) + " of " + std::to_string(pages) + " pages";
                Report(when.c_str(), &area);
            }
        }
        GdiFlush();
        const double seconds = korvbench::SecondsSince(t0);
        Report("at the end", &area);
        std::printf("  %d pages of %d rows painted in %.2f s (%.2f ms per page), %d icons loaded\n", pages, visible,
                    seconds, seconds * 1000.0 / pages, loads);
        // Back to the top: icons let go come back on demand.
        area.SetScrollRow(0);
        area.PaintArea(dib.Hdc(), client, PaintMode::Normal);
        Report("back at the top", &area);
    }
    Report("area gone", nullptr);
}

korvbench::Register reg(L"areaicons", Run);

}  // namespace
