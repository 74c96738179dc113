// What the program loads at a start whose areas need little: the libraries of
// other kinds of areas, of dialogs and of rarer moments wait for their first
// use.
#include "AppTestSupport.h"

#include "app/AppMessages.h"
#include "core/FileUtil.h"
#include "core/config/Config.h"
#include "fw/UniqueHandle.h"
#include "support/TempDir.h"

#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace {

using apptest::KorvalaProcess;
using korvtest::TempDir;

std::vector<std::wstring> LoadedModules(DWORD pid) {
    std::vector<std::wstring> names;
    fw::UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    HMODULE modules[512];
    DWORD needed = 0;
    if (!process || !EnumProcessModulesEx(process.Get(), modules, sizeof(modules), &needed, LIST_MODULES_ALL))
        return names;
    for (DWORD i = 0; i < std::min<DWORD>(needed / sizeof(HMODULE), 512); ++i) {
        wchar_t name[MAX_PATH] = {};
        if (GetModuleBaseNameW(process.Get(), modules[i], name, MAX_PATH)) names.push_back(korv::ToLower(name));
    }
    return names;
}

TEST(KorvalaStart, ThreeItemsAreasLoadNoLibraryThatOnlyOtherKindsNeed) {
    TempDir data;
    TempDir files;
    korv::Config cfg;
    cfg.autostart = false;
    cfg.introShown = true;
    for (int a = 1; a <= 3; ++a) {
        korv::AreaCfg area;
        area.id = L"a" + std::to_wstring(a);
        area.title = L"Bereich " + std::to_wstring(a);
        area.x = 60 + 200 * a;
        area.y = 80;
        area.w = 180;
        area.h = 160;
        area.onTop = true;
        area.EnsureTab();
        for (int i = 0; i < 4; ++i) {
            const std::wstring path = files / (area.id + L"-" + std::to_wstring(i) + L".txt");
            ASSERT_TRUE(korvtest::WriteBytes(path, "x"));
            area.tabs[0].items.push_back(path);
        }
        cfg.areas.push_back(area);
    }
    ASSERT_TRUE(cfg.Save(data / L"config.json"));

    KorvalaProcess p;
    ASSERT_TRUE(p.Start(data.Path()));
    HWND main = p.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(apptest::WaitUntil([&] {
        return apptest::LogHas(apptest::ReadLog(data / L"app.log"), L"Bereich erstellt: a3 (im Vordergrund)");
    }));
    // What the start does after its windows, done: the quick-note hotkey comes last.
    ASSERT_TRUE(apptest::WaitUntil(
        [&] { return apptest::LogHasPrefix(apptest::ReadLog(data / L"app.log"), L"Schnellnotiz-Kuerzel"); }));

    const std::vector<std::wstring> loaded = LoadedModules(p.Pid());
    ASSERT_NE(std::find(loaded.begin(), loaded.end(), L"user32.dll"), loaded.end()) << "the list was read";
    // Only libraries nothing but the program itself would load: accessibility
    // clients, input methods and security software bring oleacc, UI Automation,
    // crypt32 or bcrypt into any window program on some machines.
    for (const wchar_t* waiting : {L"gdiplus.dll", L"winhttp.dll", L"pdh.dll", L"iphlpapi.dll", L"msftedit.dll"})
        EXPECT_EQ(std::find(loaded.begin(), loaded.end(), waiting), loaded.end()) << korv::WideToUtf8(waiting);

    ASSERT_TRUE(PostMessageW(main, WM_COMMAND, korv::kCmdExit, 0));
    EXPECT_TRUE(p.WaitForExit());
}

}  // namespace
