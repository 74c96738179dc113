// A temporary data folder with areas of kind "items", watched folders holding
// real files, a rules engine and the environment the rules dialogs get; its
// save writes "config.json" there. Plus small helpers that drive a dialog by
// messages, as its controls would.
#pragma once

#include "rules/RulesTestSupport.h"
#include "support/TempDir.h"

#include "core/FileUtil.h"
#include "core/config/ConfigLoad.h"
#include "fw/Controls.h"
#include "fw/WindowText.h"
#include "rules/RuleHost.h"
#include "rules/ui/RuleUiEnv.h"
#include "support/DialogDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruledlgtest {

// CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
// hand afterwards. Without it the dialog would keep acting on the old entry.
inline void SelectEntry(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

using korvtest::Click;

// Setting an edit's text sends EN_CHANGE as typing does.
inline void Type(HWND dialog, int id, const std::wstring& text) {
    SetWindowTextW(GetDlgItem(dialog, id), text.c_str());
}

inline std::wstring Text(HWND dialog, int id) { return fw::WindowText(GetDlgItem(dialog, id)); }
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// Looks at the control's own style bit, because IsWindowVisible would also answer false while a
// parent window is hidden.
inline bool Visible(HWND dialog, int id) {
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

inline std::vector<std::wstring> Entries(HWND dialog, int id) {
    fw::ComboBox combo(dialog, id);
    std::vector<std::wstring> out;
    for (int i = 0; i < combo.Count(); ++i)
        out.push_back(combo.ItemText(i));
    return out;
}
inline int Selected(HWND dialog, int id) { return fw::ComboBox(dialog, id).Selected(); }

inline bool MakeFile(const std::wstring& path) { return korv::WriteFileAtomic(path, L"x"); }

struct Box {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
};

class RuleDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        // Tests that run several cases set up again over the same folders.
        for (const std::wstring& d : {inbox, scans})
            ASSERT_TRUE(CreateDirectoryW(d.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        // The hook yields no desktop folders and the setting is off, so that files on the real
        // desktop cannot enter the counts the tests compare.
        host.seams.desktopFolders = [] { return std::vector<std::wstring>{}; };
        config.ruleInput.desktop = false;
        // Only the inbox is watched. The scans folder exists on disk but stays out of this list,
        // which gives the tests an unwatched folder.
        config.ruleInput.folders = {inbox};

        korv::AreaCfg office;
        office.id = L"area-1";
        office.title = L"Büro";
        korv::AreaTab docs, portal, archive;
        docs.title = L"Dokumente";
        portal.title = L"Ordner";
        portal.portal = L"C:\\Daten";
        archive.title = L"Archiv";
        // The portal sits in the middle on purpose of numbering: "Archiv" is tab 2 in the config
        // but entry 1 in the dialog's list, which leaves the portal out.
        office.tabs = {docs, portal, archive};
        korv::AreaCfg pictures;
        pictures.id = L"area-2";
        pictures.title = L"";
        korv::AreaTab all;
        all.title = L"Alle";
        pictures.tabs = {all};
        korv::AreaCfg clock;
        clock.id = L"area-3";
        clock.title = L"Uhr";
        clock.kind = L"clock";
        // With the clock between the two items areas, list entry and config index differ too:
        // pictures is `areas[2]` but entry 1 of the area list.
        config.areas = {office, clock, pictures};

        env.config = &config;
        env.host = &host;
        env.save = [this] {
            ++saves;
            EXPECT_TRUE(config.Save(data / L"config.json"));
        };
        // Goes through `save`, so one refresh raises both counters and writes the file.
        env.refresh = [this] {
            ++refreshes;
            env.save();
        };
        env.pushUndo = [](std::wstring, std::function<void()>) {};
    }

    // Reads the file back from disk, so a test sees what was written and not the config in memory.
    // It needs an earlier save.
    korv::Config Saved() const {
        korv::Config cfg;
        EXPECT_TRUE(korv::LoadConfigFile(data / L"config.json", cfg));
        return cfg;
    }

    // Answers message boxes with `boxAnswer` and records them.
    int Answer(const std::wstring& text, const std::wstring& caption, UINT type) {
        boxes.push_back({text, caption, type});
        return boxAnswer;
    }

    // Must stay ahead of `inbox` and `scans`: members are initialized in declaration order, and
    // both paths are built from it.
    korvtest::TempDir data;
    std::wstring inbox = data / L"Downloads";
    std::wstring scans = data / L"Scans";
    korv::Config config;
    // The window handle is a dummy value, as the fixture creates no window for the host.
    korv::RuleHost host{reinterpret_cast<HWND>(1), WM_APP + 60};
    korv::RuleUiEnv env;
    int saves = 0;
    int refreshes = 0;
    std::vector<Box> boxes;
    int boxAnswer = IDYES;
    rulestest::LanguageScope english{L"en"};
};

}  // namespace ruledlgtest
