// The main window's snippet glue as the program drives it: hotkey 4 opens the
// picker with the snippets of every snippets area and inserts the chosen one
// into the program that had the foreground; the hook's message replaces a
// typed shortcut; the start, an edit of a snippets area and the expansion
// setting start, feed and stop the hook.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "app/fakeshell/RealInput.h"
#include "areahost/AreaCommandIds.h"
#include "core/FileUtil.h"
#include "fw/DialogSeam.h"
#include "fw/PopupMenu.h"
#include "notes/store/NoteFrontMatter.h"
#include "snippets/PasteTarget.h"
#include "snippets/SnippetClipboard.h"
#include "snippets/SnippetPopup.h"
#include "snippets/SnippetTestSupport.h"
#include "widgets/notes/NotesWidget.h"
#include "widgets/snippets/SnippetsWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using korv::AreaCfg;
using korv::CMainWnd;
using korv::Profile;
using snippettest::PollUntil;

constexpr WPARAM kSnippetHotkey = 4;

AreaCfg SnippetsArea(const wchar_t* id, int x, const std::wstring& text, const std::wstring& mode = L"paste") {
    AreaCfg a = Area(id, x, 60, 160, 120, L"snippets");
    a.snippetText = text;
    a.snippetMode = mode;
    a.snippetClearSec = 0;
    return a;
}

// A and B (only B with a shortcut), and in a hidden area C with one.
std::vector<AreaCfg> TwoSnippetsAreas() {
    AreaCfg second = SnippetsArea(L"s2", 300, L"@kuerzel: ccc\nC\nText C\n", L"type");
    second.hidden = true;
    return {SnippetsArea(L"s1", 60, L"A\nText A\n---\n@kuerzel: bb\nB\nText B\n", L"copy"), second};
}

std::vector<std::wstring> TitlesOf(const std::vector<korv::SnippetEntry>& entries) {
    std::vector<std::wstring> titles;
    for (const korv::SnippetEntry& e : entries)
        titles.push_back(e.snippet.title);
    return titles;
}

class MainSnippets : public AreaShell {
protected:
    void SetUp() override {
        AreaShell::SetUp();
        korv::CancelClipboardJob();
    }
    void TearDown() override {
        korv::CancelClipboardJob();
        AreaShell::TearDown();
    }

    CMainWnd& StartWith(std::vector<AreaCfg> areas, bool expand) {
        return Start(std::move(areas), [expand](korv::Config& c) { c.snippetExpand = expand; });
    }
    void Typed(const std::wstring& text) {
        target.SetText(text);
        SendMessageW(target.Edit(), EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
    }

    snippettest::TargetProgram target;
};

std::vector<korv::Snippet> SavedSnippets(const korv::Config& cfg, const std::wstring& id) {
    for (const AreaCfg& a : cfg.areas)
        if (a.id == id) return korv::ParseSnippetText(a.snippetText);
    ADD_FAILURE() << "no area " << std::string(id.begin(), id.end());
    return {};
}

// "Save as snippet" and the favourite and delete entries of a row's menu
// change the area's snippets in "config.json"; a full area passes the text on.
TEST_F(MainSnippets, SavedTextsAndRowCommandsReachTheConfigFile) {
    std::vector<korv::Snippet> full(korv::kMaxSnippets);
    for (size_t i = 0; i < full.size(); ++i)
        full[i].title = L"S" + std::to_wstring(i);
    CMainWnd& w = StartWith({SnippetsArea(L"full", 60, korv::SnippetsToText(full)),
                             SnippetsArea(L"s1", 300, L"A\nText A\n---\nB\nText B\n")},
                            false);
    CAreaWnd* area = w.FindAreaWnd(L"s1");
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->Host().callbacks.saveAsSnippet);
    EXPECT_TRUE(area->Host().callbacks.saveAsSnippet(L"Neu", L"eins\n---\nzwei  "));
    std::vector<korv::Snippet> saved = SavedSnippets(Saved(), L"s1");
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].title, L"Neu");
    EXPECT_EQ(saved[2].text, L"eins\n***\nzwei");
    EXPECT_EQ(SavedSnippets(Saved(), L"full").size(), korv::kMaxSnippets);

    UpdateWindow(area->Hwnd());
    auto* widget = dynamic_cast<korv::SnippetsWidget*>(&area->AreaWidget());
    ASSERT_TRUE(widget);
    ASSERT_EQ(widget->RowRects().size(), 3u);
    auto menuOn = [&](size_t row, UINT command) {
        const RECT r = widget->RowRects()[row];
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(area->Hwnd(), &at);
        fw::MenuTrackSeam menu([command](HMENU, HWND, POINT) { return command; });
        SendMessageW(area->Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(area->Hwnd()), MAKELPARAM(at.x, at.y));
        UpdateWindow(area->Hwnd());
    };
    menuOn(1, korv::area::kCmdSnippetFavourite);
    saved = SavedSnippets(Saved(), L"s1");
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_TRUE(saved[1].favorite);
    EXPECT_FALSE(saved[0].favorite);
    // Rows now: the favourites header, B in it, A, B, Neu.
    ASSERT_EQ(widget->RowRects().size(), 5u);
    // B in the favourites section.
    menuOn(1, korv::area::kCmdSnippetDelete);
    saved = SavedSnippets(Saved(), L"s1");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].title, L"A");
    EXPECT_EQ(saved[1].title, L"Neu");
}

TEST_F(MainSnippets, TheStartFeedsTheHookWhenExpansionIsOn) {
    CMainWnd& w = StartWith(TwoSnippetsAreas(), true);
    EXPECT_TRUE(w.Snippets().Expander().IsRunning());
    EXPECT_EQ(TitlesOf(w.Snippets().ExpansionList()), (std::vector<std::wstring>{L"B", L"C"}));
    const DWORD thread = w.Snippets().Expander().HookThreadId();

    // An edit of a snippets area swaps the lists of the running hook.
    CAreaWnd* area = w.FindAreaWnd(L"s1");
    ASSERT_TRUE(area);
    AreaCfg changed = area->Config();
    changed.snippetText = L"@kuerzel: neu\nN\nText N\n---\n@kuerzel: n2\nN2\nx";
    area->Host().callbacks.areaChanged(changed);
    EXPECT_EQ(TitlesOf(w.Snippets().ExpansionList()), (std::vector<std::wstring>{L"N", L"N2", L"C"}));
    EXPECT_TRUE(w.Snippets().Expander().IsRunning());
    EXPECT_EQ(w.Snippets().Expander().HookThreadId(), thread);

    w.Shutdown();
    EXPECT_FALSE(w.Snippets().Expander().IsRunning());
}

TEST_F(MainSnippets, WithExpansionOffTheHookStaysStopped) {
    CMainWnd& w = StartWith(TwoSnippetsAreas(), false);
    EXPECT_FALSE(w.Snippets().Expander().IsRunning());
    EXPECT_TRUE(w.Snippets().ExpansionList().empty());
    // An edit of a snippets area does not start it either.
    CAreaWnd* area = w.FindAreaWnd(L"s1");
    ASSERT_TRUE(area);
    area->Host().callbacks.areaChanged(area->Config());
    EXPECT_FALSE(w.Snippets().Expander().IsRunning());
}

TEST_F(MainSnippets, HotkeyFourOpensThePickerWithEverySnippet) {
    CMainWnd& w = StartWith(TwoSnippetsAreas(), false);
    std::vector<std::wstring> listed;
    int opened = 0;
    fw::DialogSeam::Handlers handlers;
    handlers.modal = [&](HWND dialog) {
        ++opened;
        fw::ListView list(dialog, korv::kSnippetPopupListId);
        for (int i = 0; i < list.Count(); ++i)
            listed.push_back(list.ItemText(i, 0));
        // The hotkey once more while the picker is open.
        PostMessageW(w.Hwnd(), WM_HOTKEY, kSnippetHotkey, 0);
        korvtest::PumpPending();
    };
    fw::DialogSeam seam(handlers);
    PostMessageW(w.Hwnd(), WM_HOTKEY, kSnippetHotkey, 0);
    ASSERT_TRUE(korvtest::PumpUntil([&] { return opened > 0 && !w.Snippets().PickerOpen(); }));
    korvtest::PumpPending();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"A", L"B", L"C"}));
}

// Down and Enter in the picker opened by the hotkey put B, from the area set
// to copy, into the other program by pasting.
TEST_F(MainSnippets, ThePickerInsertsIntoTheProgramThatHadTheForeground) {
    CMainWnd& w = StartWith(TwoSnippetsAreas(), false);
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.Activate());
    Typed(L"> ");
    fw::DialogSeam::Handlers handlers;
    handlers.modal = [](HWND dialog) {
        const HWND edit = GetDlgItem(dialog, korv::kSnippetPopupFilterId);
        PostMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    };
    fw::DialogSeam seam(handlers);
    PostMessageW(w.Hwnd(), WM_HOTKEY, kSnippetHotkey, 0);
    EXPECT_TRUE(target.WaitForText(L"> Text B")) << target.Text().size();
}

// The hotkey pressed for real while the other program has the foreground.
TEST_F(MainSnippets, TheRealHotkeyOpensThePickerOverAnotherProgram) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real keyboard input";
    CMainWnd& w = StartWith(TwoSnippetsAreas(), false);
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.TakeRealKeys());
    Typed(L"");
    fw::DialogSeam::Handlers handlers;
    handlers.modal = [](HWND dialog) {
        // The snippet is typed: not while the hotkey's keys are still down.
        EXPECT_TRUE(PollUntil([] { return GetAsyncKeyState(VK_CONTROL) >= 0 && GetAsyncKeyState(VK_MENU) >= 0; }));
        const HWND edit = GetDlgItem(dialog, korv::kSnippetPopupFilterId);
        for (wchar_t c : std::wstring(L"text c"))
            PostMessageW(edit, WM_CHAR, c, 0);
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    };
    fw::DialogSeam seam(handlers);
    ASSERT_TRUE(fakeshell::Xdotool(L"key ctrl+alt+t"));
    EXPECT_TRUE(target.WaitForText(L"Text C")) << target.Text().size();
    EXPECT_FALSE(w.Snippets().PickerOpen());
}

TEST_F(MainSnippets, TheHooksMessageReplacesTheTypedShortcut) {
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.Activate());
    snippettest::HookKeyboard keys;
    keys.foreground = target.Window();
    snippetKeys = keys.System();
    CMainWnd& w = StartWith(TwoSnippetsAreas(), true);
    ASSERT_TRUE(w.Snippets().Expander().IsRunning());

    Typed(L"Gruss ccc");
    for (UINT vk : {UINT('C'), UINT('C'), UINT('C')})
        w.Snippets().Expander().OnKey(vk, 0);
    EXPECT_TRUE(w.Snippets().Expander().OnKey(VK_SPACE, 0x39));
    EXPECT_TRUE(target.WaitForText(L"Gruss Text C")) << target.Text().size();

    // A message of the same number from anyone else does nothing.
    PostMessageW(w.Hwnd(), korv::kMsgSnippetExpand, 0, 77);
    korvtest::PumpPending();
    EXPECT_EQ(target.Text(), L"Gruss Text C");
}

// Typed for real: "mf", a click that puts the caret elsewhere in the text,
// then "g" and Space. The click ends the word, so nothing is erased there
// and no snippet comes; the keys stand where the caret went.
TEST_F(MainSnippets, AClickInTheTextEndsTheWordBeingTyped) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real keyboard input";
    CMainWnd& w = StartWith({SnippetsArea(L"s1", 700, L"@kuerzel: mfg\nM\nMit freundlichen Gruessen\n")}, true);
    ASSERT_TRUE(w.Snippets().Expander().IsRunning());
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.TakeRealKeys());
    Typed(L"WWWW ");
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f"));
    ASSERT_TRUE(target.WaitForText(L"WWWW mf"));
    // A quarter into the third character: the caret goes in front of it.
    const LRESULT third = SendMessageW(target.Edit(), EM_POSFROMCHAR, 2, 0);
    const LRESULT fourth = SendMessageW(target.Edit(), EM_POSFROMCHAR, 3, 0);
    POINT at{static_cast<short>(LOWORD(third)) +
                 (static_cast<short>(LOWORD(fourth)) - static_cast<short>(LOWORD(third))) / 4,
             static_cast<short>(HIWORD(third)) + 3};
    ClientToScreen(target.Edit(), &at);
    ASSERT_EQ(WindowFromPoint(at), target.Edit());
    ASSERT_TRUE(fakeshell::Xdotool(L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y) + L" click 1"));
    ASSERT_TRUE(target.WaitForCaret(2)) << target.Selection().first;
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 g space"));
    EXPECT_TRUE(target.WaitForText(L"WWg WW mf")) << testing::PrintToString(target.Text());
    // Nothing else is on its way: a key typed now comes right behind.
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 period"));
    EXPECT_TRUE(target.WaitForText(L"WWg .WW mf")) << testing::PrintToString(target.Text());
    EXPECT_FALSE(w.Snippets().Expander().Holding());
}

// Configurations 1 (active: "alt"), 2 ("neu") and 3 (no abbreviation).
void ThreeConfigurations(korv::Config& cfg) {
    cfg.snippetExpand = true;
    cfg.profiles = {Profile{L"profile-1", L"Eins", {}, {}},
                    Profile{L"profile-2", L"Zwei", {SnippetsArea(L"s2", 300, L"@kuerzel: neu\nNeu\nNeuer Text")}, {}},
                    Profile{L"profile-3", L"Drei", {Area(L"i3", 60, 300, 150, 100)}, {}}};
    cfg.activeProfile = L"profile-1";
}

// Every change of the active configuration's areas reaches the hook: a
// switch, the deletion of an area and its undo, the load of an arrangement.
// A hook stopped for want of abbreviations starts again when they return.
TEST_F(MainSnippets, EveryChangeOfTheAreasRebuildsTheExpansionList) {
    CMainWnd& w = Start({SnippetsArea(L"s1", 60, L"@kuerzel: alt\nAlt\nAlter Text")}, ThreeConfigurations);
    const auto listed = [&] { return TitlesOf(w.Snippets().ExpansionList()); };
    EXPECT_EQ(listed(), std::vector<std::wstring>{L"Alt"});

    w.SwitchConfiguration(L"profile-2", false);
    EXPECT_EQ(listed(), std::vector<std::wstring>{L"Neu"});
    EXPECT_TRUE(w.Snippets().Expander().IsRunning());
    w.SwitchConfiguration(L"profile-3", false);
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(w.Snippets().Expander().IsRunning());
    w.SwitchConfiguration(L"profile-2", false);
    EXPECT_EQ(listed(), std::vector<std::wstring>{L"Neu"});
    EXPECT_TRUE(w.Snippets().Expander().IsRunning());

    ASSERT_TRUE(w.PostDeleteArea(L"s2"));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return !w.FindAreaWnd(L"s2"); }));
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(w.Snippets().Expander().IsRunning());
    w.Undo();
    EXPECT_EQ(listed(), std::vector<std::wstring>{L"Neu"});
    EXPECT_TRUE(w.Snippets().Expander().IsRunning());

    korv::Config arrangement;
    arrangement.areas = {SnippetsArea(L"s9", 60, L"@kuerzel: geladen\nGeladen\nx")};
    const std::wstring file = data / L"snippets.korv.json";
    ASSERT_TRUE(arrangement.Save(file));
    fw::DialogSeam::Handlers answers;
    answers.messageBox = [](HWND, const std::wstring&, const std::wstring&, UINT) { return IDYES; };
    answers.openFile = [&](HWND, const fw::FileDialogOptions&) { return std::vector<std::wstring>{file}; };
    fw::DialogSeam seam(answers);
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdLoadFile, 0);
    EXPECT_EQ(listed(), std::vector<std::wstring>{L"Geladen"});
}

// Typed for real after a switch: the new configuration's abbreviation
// expands in the other program, the old one's stays as typed.
TEST_F(MainSnippets, AfterASwitchTheNewConfigurationsAbbreviationExpands) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real keyboard input";
    CMainWnd& w = Start({SnippetsArea(L"s1", 60, L"@kuerzel: alt\nAlt\nAlter Text")}, ThreeConfigurations);
    w.SwitchConfiguration(L"profile-2", false);
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.TakeRealKeys());
    Typed(L"");
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 a l t space n e u space"));
    EXPECT_TRUE(target.WaitForText(L"alt Neuer Text")) << target.Text().size();
}

// Typed in a note: the program's own windows are no place for expansion. The
// note keeps what was typed, space included; the program in front before
// keeps its text, and the clipboard its contents.
TEST_F(MainSnippets, AnAbbreviationTypedInANoteChangesNothingElsewhere) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real keyboard input";
    const std::wstring folder = data / L"Notes" + L"\\n1";
    ASSERT_TRUE(korv::EnsureDirectory(folder));
    korv::Note note;
    note.id = L"aaaaaaaaaaaa";
    note.title = L"Notiz";
    note.body = L"Im Text ";
    note.created = note.modified = 1000;
    ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\" + note.id + L".md", korv::NoteFrontMatter::Write(note)));
    AreaCfg notes = Area(L"n1", 420, 60, 480, 300, L"notes");
    // Wine's rich edit blocks inside the stand-in shell's window of another process.
    notes.onTop = true;
    notes.noteMigrated = true;
    CMainWnd& w = StartWith({SnippetsArea(L"s1", 60, L"@kuerzel: mfg\nB\nText B\n"), notes}, true);
    ASSERT_TRUE(w.Snippets().Expander().IsRunning());
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.Activate());
    Typed(L"Wichtiger Text bb");
    // The program to paste into, as the foreground hook remembers it.
    ASSERT_EQ(korv::GetPasteTarget(), target.Window());
    ASSERT_TRUE(snippettest::PutUserClipboard(w.Hwnd(), L"Nutzertext", "u"));
    const auto clipboard = snippettest::ClipboardSnapshot(w.Hwnd());
    ASSERT_TRUE(clipboard);

    CAreaWnd* area = w.FindAreaWnd(L"n1");
    ASSERT_TRUE(area);
    auto* widget = dynamic_cast<korv::NotesWidget*>(&area->AreaWidget());
    ASSERT_TRUE(widget);
    korv::CNotePanel& panel = widget->Panel();
    ASSERT_TRUE(panel.NoteOpen());
    const int end = static_cast<int>(panel.GetEditorText().size());
    SetForegroundWindow(area->Hwnd());
    ASSERT_TRUE(korvtest::PumpUntil([&] { return GetForegroundWindow() == area->Hwnd(); }));
    panel.FocusEditor();
    panel.SetEditorSelection(end, end);
    ASSERT_TRUE(fakeshell::Xdotool(L"key --delay 80 m f g space"));
    EXPECT_TRUE(korvtest::PumpUntil([&] { return panel.GetEditorText() == L"Im Text mfg "; }))
        << panel.GetEditorText().size();
    EXPECT_EQ(target.Text(), L"Wichtiger Text bb");
    EXPECT_FALSE(korv::PendingClipboardJob().pending);
    EXPECT_EQ(snippettest::ClipboardSnapshot(w.Hwnd()), clipboard);
}

}  // namespace
