// The Content page of each widget kind run from an area of the running main
// window in a temporary data folder: Cancel leaves "config.json" as it was to
// the byte, OK saves the edited field.
#include "AreaShellFixture.h"

#include "dialogs/area/AgendaCfgDlg.h"
#include "dialogs/area/NoteCfgDlg.h"
#include "dialogs/area/RssCfgDlg.h"
#include "dialogs/area/SysCfgDlg.h"
#include "dialogs/area/WidgetCfgDlg.h"
#include "dialogs/area/WinCfgDlg.h"
#include "fw/DialogSeam.h"
#include "support/DialogDriver.h"
#include "support/QuietWebView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using apptest::Area;
using apptest::AreaShell;
using korv::AreaCfg;
using korv::CMainWnd;

// Multi-line fields report no change for text set by the program; a user's typing does.
void TypeLines(HWND page, int id, const std::wstring& text) {
    // The message is built as the control itself would send it: id in the low word, EN_CHANGE in
    // the high word, and the control's handle as the last parameter.
    SetDlgItemTextW(page, id, text.c_str());
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// One widget kind: `edit` plays the user on its Content page, and `stored` looks for that edit in
// the area read back from the file.
struct Case {
    const wchar_t* kind;
    std::function<void(HWND page)> edit;
    std::function<bool(const AreaCfg& saved)> stored;
};

using AreaPagesMain = AreaShell;

TEST_F(AreaPagesMain, CancelLeavesTheSavedConfigurationAndOkSavesTheEdit) {
    korvtest::QuietWebView quietWeb;  // the web page area among them
    // Each `stored` checks the very value its `edit` enters. The news case also expects one feed,
    // because one address line was typed.
    const Case cases[] = {
        {L"agenda", [](HWND p) { TypeLines(p, korv::kAgendaSourcesId, L"https://k.org/a.ics"); },
         [](const AreaCfg& a) { return a.url == L"https://k.org/a.ics"; }},
        {L"sysinfo", [](HWND p) { korvtest::Type(p, korv::kSysWarnId, L"40"); },
         [](const AreaCfg& a) { return a.sysWarn == 40; }},
        {L"windows",
         [](HWND p) { CheckRadioButton(p, korv::kWinThisDesktopId, korv::kWinAllDesktopsId, korv::kWinAllDesktopsId); },
         [](const AreaCfg& a) { return a.winAllDesktops; }},
        {L"notes", [](HWND p) { korvtest::Type(p, korv::kNoteZoomId, L"120"); },
         [](const AreaCfg& a) { return a.noteZoom == 120; }},
        {L"rss", [](HWND p) { TypeLines(p, korv::kNewsAddressesId, L"https://n.org/rss"); },
         [](const AreaCfg& a) { return a.url == L"https://n.org/rss" && a.feeds.size() == 1; }},
        {L"clock", [](HWND p) { korvtest::Check(p, korv::kClock24Id, false); },
         [](const AreaCfg& a) { return !a.clock24; }},
        {L"html", [](HWND p) { korvtest::Type(p, korv::kHtmlUrlId, L"https://seite.org"); },
         [](const AreaCfg& a) { return a.url == L"https://seite.org"; }},
        {L"countdown", [](HWND p) { korvtest::Type(p, korv::kCdMessageId, L"Fertig"); },
         [](const AreaCfg& a) { return a.cdMessage == L"Fertig"; }},
    };
    std::vector<AreaCfg> areas;
    // The eight areas start at x = 40, 60 and so on up to 180. At 160 wide they overlap, but each
    // is looked up by id and not by position; its kind serves as the id.
    int x = 40;
    for (const Case& c : cases) {
        areas.push_back(Area(c.kind, x, 60, 160, 120, c.kind));
        x += 20;
    }
    CMainWnd& w = Start(areas);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CAreaWnd* a = w.FindAreaWnd(c.kind);
        ASSERT_NE(a, nullptr);
        // Read anew for each kind, because the OK of the kind before has already changed the file.
        const std::string before = korvtest::ReadBytes(data / L"config.json");
        // Cancel comes first: the file must still match the bytes just read, and the same edit is
        // then made again and confirmed with OK.
        for (int button : {IDCANCEL, IDOK}) {
            fw::DialogSeam::Handlers user;
            // Called with the open dialog in place of a user. "#32770" is the window class Windows
            // gives to dialogs, so the search finds the first child dialog, which is the page to
            // edit.
            user.modal = [&](HWND dialog) {
                HWND page = FindWindowExW(dialog, nullptr, L"#32770", nullptr);
                ASSERT_NE(page, nullptr);
                c.edit(page);
                korvtest::Click(dialog, button);
            };
            // The seam has to be in place before ShowSettings opens the dialog, and it lasts for
            // one button, so each pass gets a fresh one.
            fw::DialogSeam seam(user);
            a->ShowSettings();
            if (button == IDCANCEL) {
                EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), before);
            }
        }
        // The check reads the file again and not the area in memory, so an edit that was applied
        // but not written would fail here.
        const korv::Config config = Saved();
        const AreaCfg* saved = config.FindArea(c.kind);
        ASSERT_NE(saved, nullptr);
        EXPECT_TRUE(c.stored(*saved));
    }
}

}  // namespace
