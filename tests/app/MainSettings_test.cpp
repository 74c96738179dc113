// The settings dialog run by the main window on the stand-in desktop: the
// values it starts from, what OK applies and in which order, what Cancel
// leaves alone, and the after-close action that runs on the applied values.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "app/SettingsChanges.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/Hotkey.h"
#include "core/Looks.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "dialogs/main/SettingsDlg.h"
#include "dialogs/main/WizardDlg.h"
#include "fw/DialogSeam.h"
#include "fw/MemoryDc.h"
#include "fw/WindowText.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "widgets/notes/NotesWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::LogCount;
using korv::AreaCfg;
using korv::CMainWnd;
using korv::Config;
using korv::SettingsValues;

// Table driven: each row changes one value of an unchanged set and names the one flag expected to
// rise. The expansion flag has two rows, one for the switch and one for the list of excluded
// programs.
TEST(CompareSettings, NamesEachValueThatDiffersAndTheExpansionByEitherOfItsTwo) {
    Config c;
    const SettingsValues same = korv::SettingsValuesFrom(c);
    EXPECT_EQ(same.peekHotkey, c.peekHotkey);
    EXPECT_EQ(same.snippetExpandExclude, c.snippetExpandExclude);
    EXPECT_EQ(same.itemsHover, c.itemsHover);
    struct Case {
        const char* what;
        std::function<void(SettingsValues&)> change;
        // A pointer to member lets one loop compare the flag a row expects with each flag in turn,
        // with no branch per setting.
        bool korv::SettingsChanges::*flag;
    };
    const Case cases[] = {
        {"language", [](SettingsValues& v) { v.language = L"en"; }, &korv::SettingsChanges::language},
        {"autostart", [](SettingsValues& v) { v.autostart = !v.autostart; }, &korv::SettingsChanges::autostart},
        {"peek", [](SettingsValues& v) { v.peekHotkey = L"win+space"; }, &korv::SettingsChanges::peekHotkey},
        {"search", [](SettingsValues& v) { v.searchHotkey = L""; }, &korv::SettingsChanges::searchHotkey},
        {"focus", [](SettingsValues& v) { v.focusHotkey = L"alt+ctrl+b"; }, &korv::SettingsChanges::focusHotkey},
        {"snippet", [](SettingsValues& v) { v.snippetHotkey = L"ctrl+alt+s"; }, &korv::SettingsChanges::snippetHotkey},
        {"note", [](SettingsValues& v) { v.noteHotkey = L""; }, &korv::SettingsChanges::noteHotkey},
        {"expansion flag", [](SettingsValues& v) { v.snippetExpand = !v.snippetExpand; },
         &korv::SettingsChanges::expansion},
        {"excluded programs", [](SettingsValues& v) { v.snippetExpandExclude += L"\nx.exe"; },
         &korv::SettingsChanges::expansion},
        {"hover", [](SettingsValues& v) { v.itemsHover = !v.itemsHover; }, &korv::SettingsChanges::itemsHover},
    };
    // The checks below see only the flags listed here. A flag added to SettingsChanges needs an
    // entry too, or its being raised wrongly goes unnoticed.
    const bool korv::SettingsChanges::*all[] = {
        &korv::SettingsChanges::language,    &korv::SettingsChanges::autostart,
        &korv::SettingsChanges::peekHotkey,  &korv::SettingsChanges::searchHotkey,
        &korv::SettingsChanges::focusHotkey, &korv::SettingsChanges::snippetHotkey,
        &korv::SettingsChanges::noteHotkey,  &korv::SettingsChanges::expansion,
        &korv::SettingsChanges::itemsHover};
    // The baseline: values taken from a configuration and compared with that same configuration
    // raise no flag, so a flag seen below comes from the row's change.
    for (const auto flag : all)
        EXPECT_FALSE(korv::CompareSettings(c, same).*flag);
    for (const Case& k : cases) {
        SettingsValues v = same;
        k.change(v);
        v.defaultLayout = L"ocean";  // stored always, never a step of its own
        const korv::SettingsChanges changed = korv::CompareSettings(c, v);
        // Checks both directions: for "excluded programs" expansion must be true and the other
        // eight flags false.
        for (const auto flag : all)
            EXPECT_EQ(changed.*flag, flag == k.flag) << k.what;
    }
}

class SettingsShell : public AreaShell {
protected:
    // Runs the settings command with `act` as the user of the settings dialog
    // (and of any other dialog, told apart by its caption).
    void Settings(CMainWnd& w, const std::function<void(HWND)>& act) {
        // The handlers hold references to locals and to `act`. That works because SendMessageW
        // returns only after the command is handled, and the seam ends with this function.
        fw::DialogSeam::Handlers h;
        h.modal = [&](HWND d) {
            ++dialogs;
            act(d);
        };
        // Questions are answered with yes, so a test can't reach the path behind a no through this
        // helper. The texts are kept so that a test can tell which questions came, and how many.
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT) {
            boxes.push_back(text);
            return IDYES;
        };
        fw::DialogSeam seam(h);
        SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdSettings, 0);
    }

    // Sends the dialog the notification a pressed button would send. The button itself gets no
    // message, so this suits push buttons but would leave a check box's tick as it was.
    static void Click(HWND d, int id) {
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
    }
    static void Type(HWND d, int id, const wchar_t* text) { SetDlgItemTextW(d, id, text); }
    // BM_CLICK goes to the control itself, so an automatic check box flips its tick before the
    // dialog is notified. The result depends on the state before: a box that is already ticked
    // gets cleared.
    static void Toggle(HWND d, int id) { SendMessageW(GetDlgItem(d, id), BM_CLICK, 0, 0); }
    // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so a choice made here reaches the dialog
    // only when it reads the box.
    static void Choose(HWND d, int id, int index) {
        SendDlgItemMessageW(d, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }

    // Autostart off, and the start's own autostart write forgotten.
    CMainWnd& StartQuiet(std::vector<korv::AreaCfg> areas) {
        // The value is set before the start and the calls are cleared after it. In the other order
        // the start's own write would remain in the list, and the tests expecting exactly {true}
        // or no call would fail.
        CMainWnd& w = Start(std::move(areas), [](Config& c) { c.autostart = false; });
        autostartCalls.clear();
        return w;
    }

    // Counts the modal dialogs over all Settings calls of a test and is not reset between them, so
    // a second run that opens one dialog brings it to 2.
    int dialogs = 0;
};

TEST_F(SettingsShell, EveryValueThroughOkIsStoredSavedAndReported) {
    CMainWnd& w = StartQuiet({Area(L"a", 60, 60, 200, 150)});
    // Fetched while the language is still German. OK switches to English, so calling Tr(405)
    // afterwards would give other words than the box showed.
    const std::wstring question = korv::Tr(405);
    Settings(w, [&](HWND d) {
        EXPECT_EQ(fw::WindowText(d), korv::Tr(63));
        EXPECT_EQ(SendDlgItemMessageW(d, korv::kSettingsLanguageId, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(fw::WindowText(GetDlgItem(d, korv::kSettingsDataFolderId)), L"Datenordner: " + data.Path());
        EXPECT_EQ(fw::WindowText(GetDlgItem(d, korv::kSettingsVersionId)), L"Korvala\r\nVersion 1.4.6");
        // Entry 0 is the language of the start and entry 1 is stored as "en".
        Choose(d, korv::kSettingsLanguageId, 1);
        Toggle(d, korv::kSettingsAutostartId);
        Type(d, korv::kSettingsPeekId, L"ctrl+shift+f11");
        Type(d, korv::kSettingsSearchId, L"ctrl+shift+f12");
        Type(d, korv::kSettingsFocusId, L"");
        Type(d, korv::kSettingsSnippetId, L"ctrl+alt+f10");
        Type(d, korv::kSettingsNoteId, L"ctrl+alt+f9");
        Toggle(d, korv::kSettingsExpandId);
        Type(d, korv::kSettingsExcludeId, L"a.exe\r\nb.exe");
        Choose(d, korv::kSettingsLayoutId, 3);
        Toggle(d, korv::kSettingsNoHoverId);
        Click(d, IDOK);
    });
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(boxes, std::vector<std::wstring>{question}) << "switching expansion on is asked first";
    // Looks at the running configuration and at the saved one, since either could be right while
    // the other is stale.
    for (const Config& c : {w.GetConfig(), Saved()}) {
        EXPECT_EQ(c.language, L"en");
        EXPECT_TRUE(c.autostart);
        EXPECT_EQ(c.peekHotkey, L"ctrl+shift+f11");
        EXPECT_EQ(c.searchHotkey, L"ctrl+shift+f12");
        // An empty field is a value of its own: it is stored as empty and doesn't fall back to the
        // previous or the default shortcut.
        EXPECT_EQ(c.focusHotkey, L"");
        EXPECT_EQ(c.snippetHotkey, L"ctrl+alt+f10");
        EXPECT_EQ(c.noteHotkey, L"ctrl+alt+f9");
        EXPECT_TRUE(c.snippetExpand);
        // The edit field separates lines with \r\n, the configuration with \n alone:
        // "a.exe\r\nb.exe" typed above is stored as "a.exe\nb.exe".
        EXPECT_EQ(c.snippetExpandExclude, L"a.exe\nb.exe");
        EXPECT_EQ(c.defaultLayout, korv::LayoutByIndex(3).id);
        // The box is worded the other way round from the value: ticking it turns itemsHover off.
        EXPECT_FALSE(c.itemsHover);
    }
    EXPECT_TRUE(korv::IsEnglish());
    EXPECT_EQ(autostartCalls, std::vector<bool>{true});
    EXPECT_EQ(korv::FormatHotkey(w.PeekHotkey()), L"ctrl+shift+f11") << "hotkey 1 registered anew";
    const auto after = Log();
    // The log stays German although the language is English by now, unlike the toast checked
    // below. The focus shortcut has no line here because it was emptied. Each line includes the
    // new keys, so registrations from the start with other keys don't count.
    for (const wchar_t* line : {L"Peek-Kuerzel: ctrl+shift+f11 (RegisterHotKey)", L"Suchkuerzel: ctrl+shift+f12",
                                L"Textbaustein-Kuerzel: ctrl+alt+f10", L"Schnellnotiz-Kuerzel: ctrl+alt+f9",
                                L"Einstellungen gespeichert", L"Autostart eingeschaltet"})
        EXPECT_EQ(LogCount(after, line), 1) << korv::WideToUtf8(line);
    EXPECT_EQ(korv::ToastText(), L"Settings saved");
    // The language belongs to the process and not to the window, so it is put back for the tests
    // that run afterwards.
    korv::SetUiLanguage(L"de");
}

TEST_F(SettingsShell, OnlyTheShortcutsThatChangedAreRegisteredAgain) {
    CMainWnd& w = StartQuiet({Area(L"a", 60, 60, 200, 150)});
    // Counts by the start of the line, whatever keys follow: rfind with position 0 can match only
    // at the beginning.
    auto countOf = [&](const std::wstring& prefix) {
        int n = 0;
        for (const apptest::LogLine& l : Log())
            if (l.msg.rfind(prefix, 0) == 0) ++n;
        return n;
    };
    // The order matters: the checks below treat index 2, the focus shortcut, as the one that
    // changed.
    const wchar_t* prefixes[] = {L"Peek-Kuerzel: ", L"Suchkuerzel: ", L"Bereichsfokus-Kuerzel: ",
                                 L"Textbaustein-Kuerzel: ", L"Schnellnotiz-Kuerzel: "};
    // The log already holds lines from the start, so the checks compare against these counts and
    // not against fixed numbers.
    std::vector<int> before;
    for (const wchar_t* p : prefixes)
        before.push_back(countOf(p));
    Settings(w, [&](HWND d) {
        Type(d, korv::kSettingsFocusId, L"ctrl+shift+f8");
        Click(d, IDOK);
    });
    EXPECT_EQ(w.GetConfig().focusHotkey, L"ctrl+shift+f8");
    // Only index 2 may grow, by one; a line more for another prefix would mean that an unchanged
    // shortcut was registered again.
    for (size_t i = 0; i < std::size(prefixes); ++i)
        EXPECT_EQ(countOf(prefixes[i]), before[i] + (i == 2 ? 1 : 0)) << korv::WideToUtf8(prefixes[i]);

    // Nothing changed: nothing registered, but saved, logged and reported all the same.
    const int saves = w.SaveCount();
    Settings(w, [&](HWND d) { Click(d, IDOK); });
    for (size_t i = 0; i < std::size(prefixes); ++i)
        EXPECT_EQ(countOf(prefixes[i]), before[i] + (i == 2 ? 1 : 0)) << korv::WideToUtf8(prefixes[i]);
    EXPECT_EQ(w.SaveCount(), saves + 1);
    // One line from the run that changed the focus shortcut and one from the run that changed
    // nothing.
    EXPECT_EQ(LogCount(Log(), L"Einstellungen gespeichert"), 2);
    EXPECT_EQ(korv::ToastText(), korv::Tr(234));
    EXPECT_TRUE(autostartCalls.empty());
}

TEST_F(SettingsShell, CancelLeavesTheConfigurationFileAsItWas) {
    CMainWnd& w = StartQuiet({Area(L"a", 60, 60, 200, 150)});
    const std::string bytes = korvtest::ReadBytes(data / L"config.json");
    // Two empty reads would compare equal and prove nothing, so the test stops here if there is no
    // content to compare.
    ASSERT_FALSE(bytes.empty());
    const int saves = w.SaveCount();
    Settings(w, [&](HWND d) {
        Choose(d, korv::kSettingsLanguageId, 1);
        Type(d, korv::kSettingsPeekId, L"ctrl+shift+f11");
        Type(d, korv::kSettingsSearchId, L"");
        Toggle(d, korv::kSettingsAutostartId);
        Toggle(d, korv::kSettingsNoHoverId);
        Choose(d, korv::kSettingsLayoutId, 5);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), bytes);
    // A save that wrote the same bytes again would pass the comparison above; the count reveals
    // it.
    EXPECT_EQ(w.SaveCount(), saves);
    EXPECT_EQ(w.GetConfig().peekHotkey, L"ctrl+alt+space");
    EXPECT_FALSE(korv::IsEnglish());
    EXPECT_TRUE(autostartCalls.empty());
    EXPECT_FALSE(apptest::LogHas(Log(), L"Einstellungen gespeichert"));
}

TEST_F(SettingsShell, TheAfterCloseActionRunsOnTheAppliedValues) {
    CMainWnd& w = StartQuiet({Area(L"a", 60, 60, 200, 150)});
    std::wstring languageWhenTheWizardCame;
    bool wizardShown = false;
    // The same function serves both dialogs. The first is recognised by its caption, and whatever
    // comes after it is taken for the wizard.
    Settings(w, [&](HWND d) {
        if (fw::WindowText(d) == korv::Tr(63)) {
            Choose(d, korv::kSettingsLanguageId, 1);
            // This button ends the dialog without a click on OK, and the language chosen just
            // before must be applied all the same.
            Click(d, korv::kSettingsWizardId);
            return;
        }
        // The setup wizard, run again after the settings closed.
        wizardShown = true;
        // Read while the wizard is open, because the order is the point: looking after both
        // dialogs have closed couldn't tell whether the language was applied before the wizard or
        // after it.
        languageWhenTheWizardCame = w.GetConfig().language;
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(wizardShown);
    EXPECT_EQ(languageWhenTheWizardCame, L"en");
    EXPECT_EQ(Saved().language, L"en") << "a cancelled re-run changes nothing";
    EXPECT_EQ(w.AreaWindows().size(), 1u);
    korv::SetUiLanguage(L"de");
}

TEST_F(SettingsShell, AFailedAutostartWriteKeepsTheOldValueAndSaysSo) {
    CMainWnd& w = StartQuiet({Area(L"a", 60, 60, 200, 150)});
    // Set only after the start, so that the failure meets the write caused by OK and not the one
    // made by the start.
    autostartResult = false;
    Settings(w, [&](HWND d) {
        Toggle(d, korv::kSettingsAutostartId);
        Type(d, korv::kSettingsSnippetId, L"ctrl+alt+f10");
        Click(d, IDOK);
    });
    // The write was attempted once with the new value; the checks that follow show that its
    // failure kept that value out of the configuration.
    EXPECT_EQ(autostartCalls, std::vector<bool>{true});
    EXPECT_FALSE(w.GetConfig().autostart);
    EXPECT_FALSE(Saved().autostart);
    EXPECT_EQ(Saved().snippetHotkey, L"ctrl+alt+f10") << "the other values are applied";
    EXPECT_EQ(korv::ToastText(), korv::Tr(552));
    EXPECT_NE(korv::ToastWindow(), nullptr);
    EXPECT_TRUE(apptest::LogHas(Log(), L"Autostart nicht einschaltbar"));
}

TEST_F(SettingsShell, TheSettingsOpenOnceAtATime) {
    CMainWnd& w = StartQuiet({Area(L"a", 60, 60, 200, 150)});
    Settings(w, [&](HWND d) {
        // Sent from inside the open dialog, with the seam still in place: a second dialog would
        // run this same function and raise the count above 1.
        SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdSettings, 0);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(dialogs, 1);
    // Shows that the block ends with the dialog; if it stayed set after closing, the count would
    // remain at 1.
    Settings(w, [&](HWND d) { Click(d, IDCANCEL); });
    EXPECT_EQ(dialogs, 2) << "and again once closed";
}

TEST_F(SettingsShell, ApplyToAllAreasTakesTheChosenLayoutAtOnce) {
    CMainWnd& w = StartQuiet({Area(L"a", 60, 60, 200, 150), Area(L"b", 300, 60, 200, 150)});
    Settings(w, [&](HWND d) {
        Choose(d, korv::kSettingsLayoutId, 4);
        Click(d, korv::kSettingsApplyLayoutId);
        // Cancel comes after the layout was applied, to show that it doesn't take back what the
        // button has already done.
        Click(d, IDCANCEL);
    });
    ASSERT_EQ(boxes.size(), 1u) << "the confirmation of applying a layout to all areas";
    for (const korv::AreaCfg& a : Saved().areas)
        EXPECT_EQ(a.layout, korv::LayoutByIndex(4).id);
    EXPECT_EQ(Saved().defaultLayout, korv::LayoutByIndex(4).id) << "it stays in effect after Cancel";
}

// What a window shows now: its pixels read back from the screen.
std::unique_ptr<fw::MemoryDc> Shown(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    auto dib = std::make_unique<fw::MemoryDc>(client.right, client.bottom);
    HDC screen = GetDC(nullptr);
    BitBlt(dib->Hdc(), 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    // GDI may queue drawing calls. The pixels are read straight from memory later, so the copy has
    // to be finished first.
    GdiFlush();
    return dib;
}

// The pixels in which two pictures of the window differ, outside its visible
// child windows (they paint themselves).
int Differing(const fw::MemoryDc& a, const fw::MemoryDc& b, HWND window) {
    std::vector<RECT> children;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A hidden child covers nothing: the window's own painting shows there and must be
        // compared.
        if (!IsWindowVisible(c)) continue;
        RECT r{};
        GetWindowRect(c, &r);
        // With a count of 2 the rectangle is converted as two corner points, from screen to client
        // coordinates, which is what the pixel loop uses.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        children.push_back(r);
    }
    int count = 0;
    // The size comes from the first picture alone, so the second must be at least as large.
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const POINT p{x, y};
            bool covered = false;
            for (const RECT& r : children)
                covered = covered || PtInRect(&r, p);
            // Only the low 24 bits hold the colour; the top byte may differ between a screen copy
            // and a direct drawing without anything visible changing.
            if (!covered && (a.Pixel(x, y) & 0xFFFFFF) != (b.Pixel(x, y) & 0xFFFFFF)) ++count;
        }
    return count;
}

// No window of the tree waits for a repaint.
bool AllPainted(HWND window) {
    // FALSE makes this a mere query: no background is erased and the pending area stays pending.
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (!AllPainted(c)) return false;
    return true;
}

// Each area is compared twice after the switch. No difference from a fresh painting means that
// nothing old is left on the screen; some difference from the German picture means that the
// language really changed what is painted.
TEST_F(SettingsShell, AfterALanguageSwitchEveryAreaShowsTheNewLanguageAtOnce) {
    korvtest::TempDir empty;
    AreaCfg items = Area(L"items", 20, 20, 200, 150);
    // Needed before tabs[0] is used, as the area might have no tab yet.
    items.EnsureTab();
    items.tabs[0].portal = empty.Path();
    AreaCfg countdown = Area(L"countdown", 240, 380, 200, 150, L"countdown");
    countdown.cdRemainingMs = 0;  // run down: "Time is up!"
    countdown.cdEndsAt = 0;
    // Left of where the settings dialog stands, so that its closing uncovers
    // none of them; in front, where the screen shows them.
    AreaCfg snippets = Area(L"snippets", 20, 420, 200, 150, L"snippets");
    snippets.snippetText = L"@favorit\n@stichworte: mail\nGruss\nViele Gruesse\n";
    std::vector<AreaCfg> areas{items,
                               Area(L"notes", 240, 20, 220, 170, L"notes"),
                               Area(L"agenda", 20, 200, 200, 150, L"agenda"),
                               Area(L"rss", 240, 200, 200, 150, L"rss"),
                               countdown,
                               snippets};
    for (AreaCfg& a : areas)
        a.onTop = true;
    CMainWnd& w = StartQuiet(areas);
    // Parks the pointer away from the areas, which end at x 460 and y 570, so that no hover effect
    // gets into the pictures.
    SetCursorPos(1200, 900);
    std::vector<HWND> windows;
    for (const auto& a : w.AreaWindows())
        windows.push_back(a->Hwnd());
    ASSERT_EQ(windows.size(), 6u);
    CAreaWnd* notesArea = w.FindAreaWnd(L"notes");
    ASSERT_NE(notesArea, nullptr);
    // The cast to a reference throws if the area holds another widget, so the test can't go on
    // with a wrong panel.
    korv::CNotePanel& panel = dynamic_cast<korv::NotesWidget&>(notesArea->AreaWidget()).Panel();
    ASSERT_NE(panel.Hwnd(), nullptr);
    panel.NewNote();  // its editor with the back button's caption
    const auto painted = [&] {
        for (HWND a : windows)
            if (!AllPainted(a)) return false;
        return true;
    };
    // Painting arrives through messages. A picture taken earlier could show a half-painted window
    // and differ later for reasons other than the language.
    ASSERT_TRUE(korvtest::PumpUntil(painted));
    std::vector<std::unique_ptr<fw::MemoryDc>> german;
    for (HWND a : windows)
        german.push_back(Shown(a));
    // The panel is a child window, which Differing leaves out when it compares the notes area, so
    // it gets a picture of its own.
    const std::unique_ptr<fw::MemoryDc> germanPanel = Shown(panel.Hwnd());
    Settings(w, [&](HWND d) {
        Choose(d, korv::kSettingsLanguageId, 1);
        Click(d, IDOK);
    });
    ASSERT_TRUE(korv::IsEnglish());
    ASSERT_TRUE(korvtest::PumpUntil(painted));
    for (size_t i = 0; i < windows.size(); ++i) {
        // Windows, pictures and areas are matched by index, which relies on the language switch
        // keeping the same windows in the same order.
        CAreaWnd* area = w.AreaWindows()[i].get();
        const std::unique_ptr<fw::MemoryDc> shown = Shown(windows[i]);
        RECT client{};
        GetClientRect(windows[i], &client);
        fw::MemoryDc fresh(client.right, client.bottom);
        // Paints straight into memory, bypassing the screen, to get what the area would show if it
        // were repainted now.
        area->PaintArea(fresh.Hdc(), client, PaintMode::Normal);
        GdiFlush();
        EXPECT_EQ(Differing(*shown, fresh, windows[i]), 0) << "shows what it paints in English: " << i;
        // The notes area's body is its note panel, looked at below.
        if (area != notesArea) {
            EXPECT_GT(Differing(*shown, *german[i], windows[i]), 0) << "not what it showed: " << i;
        }
    }
    const std::unique_ptr<fw::MemoryDc> shownPanel = Shown(panel.Hwnd());
    fw::MemoryDc freshPanel(shownPanel->Width(), shownPanel->Height());
    panel.PaintInto(freshPanel.Hdc());
    GdiFlush();
    EXPECT_EQ(Differing(*shownPanel, freshPanel, panel.Hwnd()), 0) << "the note panel too";
    EXPECT_GT(Differing(*shownPanel, *germanPanel, panel.Hwnd()), 0);
    wchar_t cue[128] = {};
    // The search field is a child that paints itself, so the pixel comparison of the panel skips
    // it and its cue text is asked for directly.
    SendMessageW(GetDlgItem(panel.Hwnd(), korv::CNotePanel::kSearchId), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue),
                 128);
    EXPECT_EQ(std::wstring(cue), korv::Tr(1201)) << "and its search field's cue";
    HWND snippetArea = w.FindAreaWnd(L"snippets")->Hwnd();
    SendMessageW(GetDlgItem(snippetArea, korv::area::kSnippetSearchId), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue),
                 128);
    EXPECT_EQ(std::wstring(cue), korv::Tr(356)) << "the snippets' search field";
    wchar_t all[128] = {};
    // CB_GETLBTEXT is given no buffer size, so the entry and its terminator have to fit into the
    // 128 characters.
    SendDlgItemMessageW(snippetArea, korv::area::kSnippetKeywordId, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(all));
    EXPECT_EQ(std::wstring(all), korv::Tr(407)) << "the first entry of the snippets' keyword list";
    EXPECT_EQ(w.FindAreaWnd(L"items")->StatusText(), korv::Tr(25));
}

}  // namespace
