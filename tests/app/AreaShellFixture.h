// The main window started in this process on the stand-in desktop, in a
// temporary data folder, with a configuration of the test's areas and the
// message boxes answered here.
#pragma once

#include "AppTestSupport.h"

#include "app/MainWnd.h"
#include "app/VirtualDesktopKeys.h"
#include "app/fakeshell/ShellFixture.h"
#include "area/AreaWnd.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "core/config/ConfigLoad.h"
#include "fw/MessageBoxSeam.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

using korv::AreaCfg;
using korv::CMainWnd;

inline constexpr unsigned kWaitMs = korvtest::kWaitLimitMs;

inline AreaCfg Area(const wchar_t* id, int x, int y, int w, int h, const wchar_t* kind = L"items") {
    AreaCfg a;
    a.id = id;
    a.title = std::wstring(L"Titel ") + id;
    a.x = x;
    a.y = y;
    a.w = w;
    a.h = h;
    a.kind = kind;
    return a;
}

// True when `upper` lies above `lower` among the children of their parent.
inline bool IsAboveSibling(HWND upper, HWND lower) {
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
        if (w == upper) return true;
    return false;
}

// True when `upper` lies above `lower` in the order of the top-level windows
// (an embedded area counts as the desktop window it lives in).
inline bool IsAbove(HWND upper, HWND lower) {
    return IsAboveSibling(GetAncestor(upper, GA_ROOT), GetAncestor(lower, GA_ROOT));
}

inline std::vector<std::wstring> IdsOf(const std::vector<AreaCfg>& areas) {
    std::vector<std::wstring> ids;
    for (const AreaCfg& a : areas)
        ids.push_back(a.id);
    return ids;
}

class AreaShell : public fakeshell::ShellTest {
protected:
    void TearDown() override {
        if (main) main->Shutdown();
        main.reset();
        korv::CloseToast();
        korvtest::PumpPending();
        fakeshell::ShellTest::TearDown();
    }

    CMainWnd& Start(std::vector<AreaCfg> areas, const std::function<void(korv::Config&)>& tweak = {}) {
        korv::SetUiLanguage(L"de");
        korv::Config cfg;
        cfg.autostart = false;
        cfg.introShown = true;
        cfg.areas = std::move(areas);
        if (tweak) tweak(cfg);
        EXPECT_TRUE(cfg.Save(data / L"config.json"));
        return Launch();
    }

    // Ends the main window and starts a new one on the saved configuration.
    CMainWnd& Restart() {
        main->Shutdown();
        main.reset();
        korv::CloseToast();
        korvtest::PumpPending();
        return Launch();
    }

    CMainWnd& Launch() {
        korv::MainWndSeams seams;
        seams.setAutostart = [this](bool on) {
            autostartCalls.push_back(on);
            return autostartResult;
        };
        seams.startProcess = [](const std::wstring&) { return true; };
        seams.rulesEngine = rulesEngine;
        seams.trayIconRect = trayIconRect;
        seams.snippetKeys = snippetKeys;
        main = std::make_unique<CMainWnd>(seams);
        EXPECT_TRUE(main->Start());
        korvtest::PumpPending();
        return *main;
    }

    korv::Config Saved() const {
        korv::Config cfg;
        EXPECT_TRUE(korv::LoadConfigFile(data / L"config.json", cfg));
        return cfg;
    }

    std::vector<apptest::LogLine> Log() const { return apptest::ReadLog(data / L"app.log"); }

    std::vector<std::wstring> WindowIds() const {
        std::vector<std::wstring> ids;
        for (const auto& w : main->AreaWindows())
            ids.push_back(w->Config().id);
        return ids;
    }

    korvtest::TempDir data;
    apptest::EnvScope dataDir{L"KORV_DATA_DIR", data.Path()};
    std::vector<std::wstring> boxes;
    fw::MessageBoxSeam boxSeam{[this](HWND, const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDOK;
    }};
    std::unique_ptr<CMainWnd> main;
    // False: the main window starts without its rules engine.
    bool rulesEngine = true;
    // What the registry says to each autostart write, and the writes.
    bool autostartResult = true;
    std::vector<bool> autostartCalls;
    // Where the tray icon is; the system's answer when empty.
    std::function<bool(HWND, RECT&)> trayIconRect;
    // The keyboard as the text-expansion hook sees it; empty: the system's.
    korv::ExpanderSystem snippetKeys;
};

// The virtual-desktop keys of the profile belong to the test alone: they must
// not exist before, and everything under them goes again afterwards.
class DesktopKeysShell : public AreaShell {
protected:
    void SetUp() override {
        if (!m_keys.Take()) GTEST_SKIP() << "virtual-desktop keys exist in this profile; they are left alone";
        AreaShell::SetUp();
    }
    void TearDown() override {
        if (!m_keys.Owned()) return;
        AreaShell::TearDown();
        m_keys.Release();
    }

    DesktopKeysClaim m_keys;
};

}  // namespace apptest
