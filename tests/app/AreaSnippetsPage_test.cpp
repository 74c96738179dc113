// The snippets page of a real snippets area, opened from the area window of
// the running main window in a temporary data folder: OK carries the edited
// snippets into the area, the configuration and "config.json"; Cancel leaves
// the file byte for byte as it was. (The area's snippets widget, which would
// show the list, is not there yet: the record, the file and the expansion
// list show the result.)
#include "AreaShellFixture.h"

#include "dialogs/area/SnippetCfgDlg.h"
#include "fw/DialogSeam.h"
#include "snippets/SnippetGlue.h"
#include "support/DialogDriver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using korv::AreaCfg;
using korv::CMainWnd;

constexpr wchar_t kSnippets[] = L"@kuerzel: mfg\nGru\u00df\nMit freundlichen Gr\u00fc\u00dfen\n---\nAdresse\nWeg 1\n";

AreaCfg SnippetsArea() {
    AreaCfg a = Area(L"s1", 60, 60, 200, 160, L"snippets");
    a.snippetText = kSnippets;
    a.snippetMode = L"copy";
    a.snippetClearSec = 30;
    return a;
}

class AreaSnippetsPage : public AreaShell {
protected:
    // Opens the area's settings and plays the user on the snippets page.
    void Edit(CAreaWnd& area, const std::function<void(HWND dialog, HWND page)>& act) {
        fw::DialogSeam::Handlers answer;
        answer.modal = [&](HWND dialog) {
            HWND page = FindWindowExW(dialog, nullptr, MAKEINTATOM(32770), nullptr);
            while (page && !GetDlgItem(page, korv::kSnippetCfgListId))
                page = FindWindowExW(dialog, page, MAKEINTATOM(32770), nullptr);
            ASSERT_TRUE(page);
            act(dialog, page);
        };
        answer.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT) {
            boxes.push_back(text);
            return IDOK;
        };
        fw::DialogSeam seam(answer);
        area.ShowSettings();
        korvtest::PumpPending();
    }
};

TEST_F(AreaSnippetsPage, OkStoresTheEditedSnippetsInTheAreaAndInConfigJson) {
    CMainWnd& w = Start({SnippetsArea()}, [](korv::Config& c) { c.snippetExpand = true; });
    CAreaWnd* area = w.FindAreaWnd(L"s1");
    ASSERT_TRUE(area);
    Edit(*area, [&](HWND dialog, HWND page) {
        EXPECT_EQ(korvtest::ListColumn(GetDlgItem(page, korv::kSnippetCfgListId), 0),
                  (std::vector<std::wstring>{L"Gru\u00df", L"Adresse"}));
        korvtest::Click(page, korv::kSnippetCfgDuplicateId);
        korvtest::Type(page, korv::kSnippetCfgTitleId, L"Gru\u00df kurz");
        korvtest::Type(page, korv::kSnippetCfgTextId, L"MfG");
        korvtest::Type(page, korv::kSnippetCfgShortcutId, L"mg");
        SendDlgItemMessageW(page, korv::kSnippetCfgModeId, CB_SETCURSEL, 2, 0);
        korvtest::Type(page, korv::kSnippetCfgClearId, L"5");
        korvtest::Click(dialog, IDOK);
    });
    const std::wstring expected =
        L"@kuerzel: mfg\nGru\u00df\nMit freundlichen Gr\u00fc\u00dfen\n---\n"
        L"@kuerzel: mg\nGru\u00df kurz\nMfG\n---\nAdresse\nWeg 1\n";
    EXPECT_EQ(area->Config().snippetText, expected);
    EXPECT_EQ(area->Config().snippetMode, L"type");
    EXPECT_EQ(area->Config().snippetClearSec, 5);
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.areas.size(), 1u);
    EXPECT_EQ(saved.areas[0].snippetText, expected);
    EXPECT_EQ(saved.areas[0].snippetMode, L"type");
    EXPECT_EQ(saved.areas[0].snippetClearSec, 5);
    EXPECT_TRUE(boxes.empty());
    // The typed-shortcut expansion works with the new list at once.
    std::vector<std::wstring> shortcuts;
    for (const korv::SnippetEntry& e : w.Snippets().ExpansionList())
        shortcuts.push_back(e.snippet.shortcut);
    EXPECT_EQ(shortcuts, (std::vector<std::wstring>{L"mfg", L"mg"}));
}

TEST_F(AreaSnippetsPage, CancelAndARefusedOkLeaveConfigJsonAsItWas) {
    CMainWnd& w = Start({SnippetsArea()});
    CAreaWnd* area = w.FindAreaWnd(L"s1");
    ASSERT_TRUE(area);
    const std::string before = korvtest::ReadBytes(data / L"config.json");
    ASSERT_FALSE(before.empty());
    Edit(*area, [&](HWND dialog, HWND page) {
        korvtest::Click(page, korv::kSnippetCfgNewId);
        korvtest::Type(page, korv::kSnippetCfgTextId, L"verworfen");
        korvtest::Click(page, korv::kSnippetCfgDeleteId);
        korvtest::Type(page, korv::kSnippetCfgClearId, L"600");
        korvtest::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(area->Config().snippetText, kSnippets);
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), before);

    // A shortcut used twice: the dialog stays open, and the user then cancels.
    Edit(*area, [&](HWND dialog, HWND page) {
        korvtest::Click(page, korv::kSnippetCfgDuplicateId);
        korvtest::Type(page, korv::kSnippetCfgShortcutId, L"MFG");
        korvtest::Click(dialog, IDOK);
        EXPECT_TRUE(IsWindow(dialog));
        korvtest::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Das K\u00fcrzel \u201eMFG\u201c wird mehrfach verwendet."});
    EXPECT_EQ(area->Config().snippetText, kSnippets);
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), before);
}

}  // namespace
