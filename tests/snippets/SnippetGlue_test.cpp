// The snippets of all snippets areas outside their areas: the lists for the
// picker and for text expansion, the hook started, fed and stopped by the
// configuration, a typed shortcut replaced in another program's edit window,
// a match that a rebuilt list has overtaken, and the picker inserting there.
// The hook's keys are fed to the expander directly, with a keyboard of its own.
#include "snippets/SnippetGlue.h"

#include "SnippetTestSupport.h"
#include "fw/DialogSeam.h"
#include "snippets/ExpansionMessage.h"
#include "snippets/SnippetClipboard.h"
#include "snippets/SnippetInsertion.h"
#include "snippets/SnippetPopup.h"
#include "snippets/SnippetVarsDlg.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using korv::AreaCfg;
using korv::Config;
using korv::SnippetEntry;
using korv::SnippetGlue;
using snippettest::PollUntil;

constexpr UINT kExpandMessage = WM_APP + 44;
// A window of no process of this test: the hook's keyboard types into it.
const HWND kOtherProgram = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4242));

AreaCfg SnippetsArea(const std::wstring& id, const std::wstring& text, const std::wstring& mode = L"paste",
                     int clearSec = 30) {
    AreaCfg a;
    a.id = id;
    a.kind = L"snippets";
    a.snippetText = text;
    a.snippetMode = mode;
    a.snippetClearSec = clearSec;
    return a;
}

std::vector<std::wstring> TitlesOf(const std::vector<SnippetEntry>& entries) {
    std::vector<std::wstring> titles;
    for (const SnippetEntry& e : entries)
        titles.push_back(e.snippet.title);
    return titles;
}

// Two snippets areas (the second one hidden, in "type" mode) and an items area
// between them: A and B (only B with a shortcut), then C with a shortcut.
Config TwoAreas() {
    Config cfg;
    cfg.snippetExpand = true;
    AreaCfg items;
    items.id = L"i";
    items.kind = L"items";
    items.snippetText = L"@kuerzel: zz\nZ\nnie";
    AreaCfg second = SnippetsArea(L"s2", L"@kuerzel: ccc\nC\nText C\n", L"type", 10);
    second.hidden = true;
    cfg.areas = {SnippetsArea(L"s1", L"A\nText A\n---\n@kuerzel: bb\nB\nText B\n", L"copy", 5), items, second};
    return cfg;
}

TEST(SnippetLists, ThePickerTakesEverySnippetExpansionThoseWithAShortcut) {
    const Config cfg = TwoAreas();
    const std::vector<SnippetEntry> picker = korv::CollectSnippetEntries(cfg.areas, false);
    const std::vector<SnippetEntry> expansion = korv::CollectSnippetEntries(cfg.areas, true);
    EXPECT_EQ(TitlesOf(picker), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(TitlesOf(expansion), (std::vector<std::wstring>{L"B", L"C"}));
    // An area set to copy inserts by pasting here; the clear seconds are its own.
    ASSERT_EQ(picker.size(), 3u);
    EXPECT_EQ(picker[0].mode, L"paste");
    EXPECT_EQ(picker[0].clearSeconds, 5u);
    EXPECT_EQ(picker[2].mode, L"type");
    EXPECT_EQ(picker[2].clearSeconds, 10u);
    EXPECT_EQ(picker[2].snippet.text, L"Text C");

    struct Case {
        const wchar_t* areaMode;
        const wchar_t* mode;
    };
    for (const Case& c : std::vector<Case>{
             {L"type", L"type"}, {L"paste", L"paste"}, {L"copy", L"paste"}, {L"Type", L"paste"}, {L"", L"paste"}}) {
        const auto entries = korv::CollectSnippetEntries({SnippetsArea(L"a", L"X\nx", c.areaMode)}, false);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].mode, c.mode) << static_cast<const void*>(c.areaMode);
    }
    EXPECT_EQ(korv::CollectSnippetEntries({SnippetsArea(L"a", L"X\nx", L"paste", -4)}, false)[0].clearSeconds, 0u);
}

TEST(SnippetLists, ExcludedProgramsOnePerLine) {
    struct Case {
        std::wstring text;
        std::vector<std::wstring> programs;
    };
    const std::vector<Case> cases{
        {L"", {}},
        {Config().snippetExpandExclude,
         {L"keepass.exe", L"keepassxc.exe", L"1password.exe", L"bitwarden.exe", L"mstsc.exe", L"vmconnect.exe"}},
        {L"  a.exe  \r\n\r\n \r\nB.EXE \r \n", {L"a.exe", L"B.EXE"}},
        {L"\tmit tab.exe\t\nx y.exe", {L"\tmit tab.exe\t", L"x y.exe"}},
        {L"\n\nletzte.exe", {L"letzte.exe"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::SplitExcludedPrograms(c.text), c.programs) << c.text.size();
}

class Glue : public ::testing::Test {
protected:
    void SetUp() override {
        korv::CancelClipboardJob();
        ASSERT_TRUE(owner.Create());
        owner.onMessage = [this](UINT msg, WPARAM, LPARAM lp) {
            if (msg == kExpandMessage) results.push_back(glue.OnExpand(owner.Hwnd(), lp));
        };
    }
    void TearDown() override {
        glue.Stop();
        korv::CancelClipboardJob();
    }

    bool StartTarget() {
        if (!target.Start() || !target.Activate()) return false;
        keys.foreground = target.Window();
        return true;
    }
    // The text stands in the edit window with the caret at its end, as typed.
    void Typed(const std::wstring& text) {
        target.SetText(text);
        SendMessageW(target.Edit(), EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
    }
    // Letters of a shortcut and the key that ends it, as the hook sees them.
    bool Feed(const std::wstring& letters, UINT end = VK_SPACE) {
        for (wchar_t c : letters)
            glue.Expander().OnKey(static_cast<UINT>(c - L'a' + 'A'), 0);
        return glue.Expander().OnKey(end, 0x39);
    }
    // A key pressed and released as the hook sees it (it may wait behind a match).
    void TypeOn(UINT vk) {
        KBDLLHOOKSTRUCT k{};
        k.vkCode = vk;
        k.scanCode = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
        glue.Expander().OnKeyEvent(k, true);
        k.flags = LLKHF_UP;
        glue.Expander().OnKeyEvent(k, false);
    }

    snippettest::HookKeyboard keys;
    SnippetGlue glue{keys.System()};
    snippettest::OwnerWindow owner;
    snippettest::TargetProgram target;
    std::vector<int> results;
};

TEST_F(Glue, TheConfigurationStartsAndStopsTheHook) {
    Config cfg = TwoAreas();
    cfg.snippetExpand = false;
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    EXPECT_FALSE(glue.Expander().IsRunning());
    EXPECT_TRUE(glue.ExpansionList().empty());

    cfg.snippetExpand = true;
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    ASSERT_TRUE(glue.Expander().IsRunning());
    EXPECT_EQ(TitlesOf(glue.ExpansionList()), (std::vector<std::wstring>{L"B", L"C"}));
    const DWORD thread = glue.Expander().HookThreadId();
    const uint64_t generation = glue.Expander().Generation();

    // An edit of a snippets area: new lists for the running hook, no new thread.
    cfg.areas[0].snippetText = L"@kuerzel: neu\nN\nText N";
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    EXPECT_TRUE(glue.Expander().IsRunning());
    EXPECT_EQ(glue.Expander().HookThreadId(), thread);
    EXPECT_GT(glue.Expander().Generation(), generation);
    EXPECT_EQ(TitlesOf(glue.ExpansionList()), (std::vector<std::wstring>{L"N", L"C"}));
    // The same configuration saved again keeps the lists and their generation.
    const uint64_t edited = glue.Expander().Generation();
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    EXPECT_EQ(glue.Expander().Generation(), edited);
    // The hook finds the new shortcut at the new list's position (typed into
    // another program: the program's own windows are not watched).
    keys.foreground = kOtherProgram;
    for (wchar_t c : std::wstring(L"neu"))
        glue.Expander().OnKey(static_cast<UINT>(c - L'a' + 'A'), 0);
    int length = 0;
    uint64_t found = 0;
    EXPECT_EQ(glue.Expander().FindShortcut(length, found), 0);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(found, glue.Expander().Generation());

    // Expansion switched off, or no shortcut left: the hook stops.
    cfg.snippetExpand = false;
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    EXPECT_FALSE(glue.Expander().IsRunning());
    cfg.snippetExpand = true;
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    EXPECT_TRUE(glue.Expander().IsRunning());
    cfg.areas[0].snippetText = L"ohne\nKuerzel";
    cfg.areas[2].snippetText.clear();
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    EXPECT_FALSE(glue.Expander().IsRunning());
    EXPECT_TRUE(glue.ExpansionList().empty());

    // Before the owner window exists nothing happens.
    glue.InstallHook(nullptr, kExpandMessage, TwoAreas());
    EXPECT_FALSE(glue.Expander().IsRunning());
    EXPECT_TRUE(glue.ExpansionList().empty());
}

TEST_F(Glue, ATypedShortcutIsReplacedByItsSnippet) {
    ASSERT_TRUE(StartTarget());
    Config cfg = TwoAreas();
    cfg.areas[2].snippetMode = L"type";
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    Typed(L"Gruss ccc");
    EXPECT_TRUE(Feed(L"ccc"));  // the space is swallowed
    ASSERT_TRUE(PollUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<int>{korv::kInsertInserted});
    EXPECT_TRUE(target.WaitForText(L"Gruss Text C")) << target.Text().size();
}

// An area set to copy inserts by pasting; the user's clipboard comes back.
TEST_F(Glue, ACopyAreaPastesAndGivesTheClipboardBack) {
    ASSERT_TRUE(StartTarget());
    ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", "u"));
    Config cfg = TwoAreas();
    cfg.areas[0].snippetClearSec = 0;
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    Typed(L"x bb");
    EXPECT_TRUE(Feed(L"bb"));
    ASSERT_TRUE(PollUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<int>{korv::kInsertInserted});
    EXPECT_TRUE(target.WaitForText(L"x Text B"));
    EXPECT_TRUE(PollUntil([] { return !korv::PendingClipboardJob().pending; }));
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Nutzertext"));
}

// The list is rebuilt after the hook posted: the same position now names
// another snippet with a shortcut of the same length. Nothing is inserted and
// the swallowed space reaches the program after all.
TEST_F(Glue, AMatchOvertakenByARebuiltListInsertsNothing) {
    ASSERT_TRUE(StartTarget());
    Config cfg = TwoAreas();
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    Typed(L"Gruss bb");
    EXPECT_TRUE(Feed(L"bb"));
    cfg.areas[0].snippetText = L"@kuerzel: xx\nX\nText X";
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    ASSERT_TRUE(PollUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<int>{korv::kInsertCancelled});
    EXPECT_TRUE(target.WaitForText(L"Gruss bb "));
    EXPECT_EQ(TitlesOf(glue.ExpansionList()), (std::vector<std::wstring>{L"X", L"C"}));

    // A token the hook never issued does nothing at all.
    PostMessageW(owner.Hwnd(), kExpandMessage, 0, 12345);
    ASSERT_TRUE(PollUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results[1], -1);
    EXPECT_EQ(target.Text(), L"Gruss bb ");
}

// What the user types on after the shortcut waits and follows the snippet,
// before it is handled and while its variables dialog waits alike. Typed on
// before a dialog would open, or after a click outside the program, nothing
// is erased: the end key and the keys come back as typed. Keys typed into
// the dialog itself go there. The user's clipboard is as it was.
TEST_F(Glue, KeysTypedOnAfterTheShortcutFollowItAndAreNeverErased) {
    ASSERT_TRUE(StartTarget());
    Config cfg = TwoAreas();
    cfg.areas[0].snippetText = L"@kuerzel: bb\nB\nText B\n---\n@kuerzel: vv\nV\nHallo {?Name}";
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    const HWND own = owner.Hwnd();
    enum class Then { kNothing, kKeyBefore, kKeyInDialog, kClickInDialog };
    struct Case {
        const char* name;
        const wchar_t* shortcut;
        Then then;
        HWND typedInto;  // the foreground for the key typed on
        int result;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"nothing typed on", L"vv", Then::kNothing, nullptr, korv::kInsertInserted, L"Gruss Hallo Eva"},
        {"a key before it is handled", L"bb", Then::kKeyBefore, target.Window(), korv::kInsertInserted,
         L"Gruss Text Bx"},
        {"a key before the dialog would open", L"vv", Then::kKeyBefore, target.Window(), korv::kInsertStopped,
         L"Gruss vv x"},
        {"a key while the dialog waits", L"vv", Then::kKeyInDialog, target.Window(), korv::kInsertInserted,
         L"Gruss Hallo Evax"},
        {"a key into the dialog", L"vv", Then::kKeyInDialog, own, korv::kInsertInserted, L"Gruss Hallo Eva"},
        {"a click into the target while the dialog waits", L"vv", Then::kClickInDialog, nullptr, korv::kInsertStopped,
         L"Gruss vv "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", "u"));
        ASSERT_TRUE(target.Activate());
        keys.foreground = target.Window();
        glue.Expander().OnKey(VK_ESCAPE, 0);  // a fresh word
        Typed(std::wstring(L"Gruss ") + c.shortcut);
        const auto typeOn = [&] {
            keys.foreground = c.typedInto;
            TypeOn('X');
            keys.foreground = target.Window();
        };
        fw::DialogSeam::Handlers answer;
        answer.modal = [&](HWND dialog) {
            if (c.then == Then::kKeyInDialog) typeOn();
            if (c.then == Then::kClickInDialog) {
                // The click brings the target to the front over the dialog.
                EXPECT_TRUE(target.Activate());
                korv::SnippetExpander::NotePress(true);
            }
            SetWindowTextW(GetDlgItem(dialog, korv::kSnippetVarInputFirstId), L"Eva");
            korvtest::Click(dialog, IDOK);
        };
        fw::DialogSeam seam(answer);
        EXPECT_TRUE(Feed(c.shortcut));
        if (c.then == Then::kKeyBefore) typeOn();
        ASSERT_TRUE(PollUntil([&] { return !results.empty(); }));
        EXPECT_EQ(results, std::vector<int>{c.result});
        EXPECT_TRUE(target.WaitForText(c.text)) << target.Text().size();
        EXPECT_TRUE(PollUntil([&] { return !glue.Expander().Holding(); }));
        EXPECT_TRUE(PollUntil([] { return !korv::PendingClipboardJob().pending; }));
        EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Nutzertext"));
    }
}

TEST_F(Glue, ExcludedProgramsAreNotWatched) {
    ASSERT_TRUE(StartTarget());
    Config cfg = TwoAreas();
    cfg.snippetExpandExclude = L"  keepass.exe \r\nEditor.EXE\n";
    const HWND editor = kOtherProgram;
    const HWND keepass = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4244));
    keys.programs = {{editor, L"editor.exe"}, {keepass, L"keepass.exe"}, {target.Window(), L"other.exe"}};
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    keys.foreground = editor;
    EXPECT_FALSE(Feed(L"bb"));
    keys.foreground = keepass;
    EXPECT_FALSE(Feed(L"bb"));
    // The program is judged when its window comes to the front; a changed
    // list judges the window in front anew.
    keys.foreground = target.Window();
    keys.programs[target.Window()] = L"editor.exe";
    EXPECT_FALSE(Feed(L"bb"));
    keys.programs[target.Window()] = L"other.exe";
    cfg.snippetExpandExclude = L"keepass.exe";
    glue.InstallHook(owner.Hwnd(), kExpandMessage, cfg);
    EXPECT_TRUE(Feed(L"bb"));
    ASSERT_TRUE(PollUntil([&] { return !results.empty(); }));
}

class GluePicker : public Glue {
protected:
    // Opens the picker through the glue with the dialog seam answering it.
    int Pick(const Config& cfg, bool otherDialogOpen, const std::function<void(HWND)>& act) {
        int opened = 0;
        fw::DialogSeam::Handlers handlers;
        handlers.modal = [&](HWND dialog) {
            ++opened;
            act(dialog);
        };
        fw::DialogSeam seam(handlers);
        glue.ShowPicker(owner.Hwnd(), cfg, otherDialogOpen);
        return opened;
    }
    static void Choose(HWND dialog, const std::wstring& filter, int downs) {
        const HWND edit = GetDlgItem(dialog, korv::kSnippetPopupFilterId);
        for (wchar_t c : filter)
            PostMessageW(edit, WM_CHAR, c, 0);
        for (int i = 0; i < downs; ++i)
            PostMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    }
};

TEST_F(GluePicker, TheChosenSnippetGoesIntoTheProgramThatHadTheForeground) {
    ASSERT_TRUE(StartTarget());
    Typed(L"Start ");
    const RECT work = [] {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
        return info.rcWork;
    }();
    SetCursorPos(work.right - 2, work.bottom - 2);
    POINT cursor{};
    GetCursorPos(&cursor);
    // "text" matches all three; Down twice: C, from the hidden area, typed.
    const int opened = Pick(TwoAreas(), false, [&](HWND dialog) {
        EXPECT_EQ(fw::ListView(dialog, korv::kSnippetPopupListId).Count(), 3);
        RECT r{};
        GetWindowRect(dialog, &r);
        EXPECT_EQ(r.right, std::min(work.right, cursor.x + (r.right - r.left)));
        EXPECT_EQ(r.bottom, std::min(work.bottom, cursor.y + (r.bottom - r.top)));
        Choose(dialog, L"text", 2);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(glue.PickerOpen());
    EXPECT_TRUE(target.WaitForText(L"Start Text C")) << target.Text().size();
}

TEST_F(GluePicker, ASnippetOfACopyAreaIsPasted) {
    ASSERT_TRUE(StartTarget());
    ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", "u"));
    Typed(L"");
    Config cfg = TwoAreas();
    cfg.areas[0].snippetClearSec = 0;
    EXPECT_EQ(Pick(cfg, false, [](HWND dialog) { Choose(dialog, L"a", 0); }), 1);
    EXPECT_TRUE(target.WaitForText(L"Text A"));
    EXPECT_TRUE(PollUntil([] { return !korv::PendingClipboardJob().pending; }));
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Nutzertext"));
}

TEST_F(GluePicker, EscapeInsertsNothing) {
    ASSERT_TRUE(StartTarget());
    snippettest::RecordingPlatform keyboard(false);
    EXPECT_EQ(Pick(TwoAreas(), false,
                   [](HWND dialog) {
                       const HWND edit = GetDlgItem(dialog, korv::kSnippetPopupFilterId);
                       PostMessageW(edit, WM_CHAR, L'a', 0);
                       PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
                   }),
              1);
    EXPECT_EQ(keyboard.Record().Events(), 0u);
    EXPECT_FALSE(korv::PendingClipboardJob().pending);
}

TEST_F(GluePicker, NothingOpensWhileAnotherDialogOrThePickerIsOpen) {
    // The settings or the search dialog.
    EXPECT_EQ(Pick(TwoAreas(), true, [](HWND) {}), 0);
    // A second hotkey while the picker is open: the seam would count a second picker.
    EXPECT_EQ(Pick(TwoAreas(), false,
                   [&](HWND) {
                       EXPECT_TRUE(glue.PickerOpen());
                       glue.ShowPicker(owner.Hwnd(), TwoAreas(), false);
                   }),
              1);
    EXPECT_FALSE(glue.PickerOpen());
}

}  // namespace
