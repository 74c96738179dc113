// Load and save of a large configuration: 100 areas of 5 tabs with 200 items
// each, in a temporary folder.
#include "Bench.h"

#include "core/config/Config.h"
#include "core/config/ConfigLoad.h"

#include "fw/Win32.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int kAreas = 100;
constexpr int kTabs = 5;
constexpr int kItems = 200;
constexpr int kRounds = 5;

korv::Config BigConfig() {
    korv::Config c;
    for (int a = 0; a < kAreas; ++a) {
        korv::AreaCfg area;
        area.id = L"area-" + std::to_wstring(a + 1);
        area.title = L"Bereich " + std::to_wstring(a + 1);
        for (int t = 0; t < kTabs; ++t) {
            korv::AreaTab tab;
            tab.title = L"Tab " + std::to_wstring(t + 1);
            for (int i = 0; i < kItems; ++i) {
                tab.items.push_back(L"C:\\Users\\bench\\Desktop\\Ordner " + std::to_wstring(a) + L"\\Datei " +
                                    std::to_wstring(t) + L"-" + std::to_wstring(i) + L".txt");
            }
            tab.SetDisplayName(tab.items.front(), L"Erste Datei");
            area.tabs.push_back(std::move(tab));
        }
        c.areas.push_back(std::move(area));
    }
    c.EnsureDefaultProfile();
    return c;
}

uint64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void Run() {
    const std::wstring dir = korvbench::MakeBenchFolder(L"config");
    if (dir.empty()) return;
    const std::wstring path = dir + L"\\config.json";

    const korv::Config big = BigConfig();
    auto t0 = std::chrono::steady_clock::now();
    bool ok = true;
    for (int r = 0; r < kRounds; ++r)
        ok = big.Save(path) && ok;
    const double saveMs = korvbench::SecondsSince(t0) * 1000.0 / kRounds;

    size_t items = 0;
    t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) {
        korv::Config loaded;
        ok = korv::LoadConfigFile(path, loaded) && ok;
        items = 0;
        for (const auto& a : loaded.areas)
            for (const auto& t : a.tabs)
                items += t.items.size();
    }
    const double loadMs = korvbench::SecondsSince(t0) * 1000.0 / kRounds;

    std::printf("areas %d, tabs %d, items %zu, file %llu bytes%s\n", kAreas, kAreas * kTabs, items,
                static_cast<unsigned long long>(FileSize(path)), ok ? "" : " (FAILED)");
    std::printf("save %.1f ms, load %.1f ms (mean of %d)\n", saveMs, loadMs, kRounds);

    DeleteFileW(path.c_str());
    RemoveDirectoryW(dir.c_str());
}

}  // namespace

static korvbench::Register reg(L"config", &Run);
