// Item list figures: a folder portal read with its listing capped at 20,000
// entries, below and above the cap.
#include "Bench.h"

#include "area/AreaWnd.h"
#include "area/PortalListing.h"

#include "fw/Win32.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

bool AddFiles(const std::wstring& folder, int from, int to) {
    for (int i = from; i < to; ++i) {
        const std::wstring path = folder + L"\\Eintrag " + std::to_wstring(i) + L".txt";
        const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
    }
    return true;
}

void RemoveFolder(const std::wstring& folder) {
    std::vector<korv::FolderEntry> entries;
    korv::ListFolder(folder, entries, SIZE_MAX);
    for (const korv::FolderEntry& e : entries)
        DeleteFileW(e.path.c_str());
    RemoveDirectoryW(folder.c_str());
}

void ReadFigures(CAreaWnd& area, int entries) {
    double best = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = Clock::now();
        area.RefreshPortal();
        best = std::min(best, korvbench::SecondsSince(t0));
    }
    std::printf("  ReadPortal on a folder of %d entries: %.1f ms (%zu items shown)\n", entries, best * 1000.0,
                area.Items().size());
}

void Run() {
    const std::wstring folder = korvbench::MakeBenchFolder(L"items");
    if (folder.empty()) return;
    korv::AreaCfg cfg;
    cfg.id = L"bench-items";
    cfg.title = L"Bench";
    cfg.w = 600;
    cfg.h = 800;
    korv::AreaTab tab;
    tab.title = L"Tab 1";
    tab.portal = folder;
    cfg.tabs.push_back(tab);
    if (AddFiles(folder, 0, 20000)) {
        CAreaWnd area;
        if (area.CreateArea(cfg, nullptr, 0)) {
            ReadFigures(area, 20000);
            if (AddFiles(folder, 20000, 25000)) ReadFigures(area, 25000);
        }
    }
    RemoveFolder(folder);
}

korvbench::Register reg(L"items", Run);

}  // namespace
