// What the main window does when an area window calls one of its callbacks,
// called here as the area window would.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "app/DesktopHost.h"
#include "core/ErrorText.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::kWaitMs;
using apptest::LogCount;
using apptest::LogHas;
using korv::AreaCfg;
using korv::CMainWnd;
using korvtest::PumpUntil;

// EnsureTab comes first because tabs[0] is written directly; on a record without tabs that index
// would be out of range.
AreaCfg WithItems(AreaCfg a, std::vector<std::wstring> items) {
    a.EnsureTab();
    a.tabs[0].items = std::move(items);
    return a;
}

using AreaCallbacks = AreaShell;

// Plays an edit as the area would report it: a copy of its record is altered and handed back. The
// id stays "a" and picks the entry to replace, so b must keep its old title.
TEST_F(AreaCallbacks, AChangedRecordReplacesTheAreaAndIsSaved) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), Area(L"b", 300, 60, 150, 100)});
    CAreaWnd* a = w.FindAreaWnd(L"a");
    AreaCfg changed = a->Config();
    changed.title = L"Umbenannt";
    changed.x = 77;
    int saves = w.SaveCount();
    a->Host().callbacks.areaChanged(changed);
    EXPECT_EQ(w.SaveCount(), saves + 1);
    const korv::Config saved = Saved();
    EXPECT_EQ(saved.FindArea(L"a")->title, L"Umbenannt");
    EXPECT_EQ(saved.FindArea(L"a")->x, 77);
    EXPECT_EQ(saved.FindArea(L"b")->title, L"Titel b");

    // A record of an area that has gone changes nothing but is still saved.
    changed.id = L"gone";
    // Read again because the first callback already raised the count. No entry has the id "gone",
    // so the two areas stay two, yet one more save is made.
    saves = w.SaveCount();
    a->Host().callbacks.areaChanged(changed);
    EXPECT_EQ(w.SaveCount(), saves + 1);
    EXPECT_EQ(Saved().areas.size(), 2u);
}

TEST_F(AreaCallbacks, DropsMoveItemsBetweenAreasAndSaveOnlyWhenSomethingChanged) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), WithItems(Area(L"b", 300, 60, 150, 100), {L"C:\\x\\one.txt"})});
    CAreaWnd* a = w.FindAreaWnd(L"a");
    a->Host().callbacks.drop(L"a", L"b", 0, {L"C:\\x\\one.txt"});
    // The count is the number of changes the configuration reports.
    EXPECT_TRUE(apptest::LogHasPrefix(Log(), L"Drop auf a von b: "));
    const korv::Config saved = Saved();
    EXPECT_EQ(saved.FindArea(L"a")->tabs[0].items, std::vector<std::wstring>{L"C:\\x\\one.txt"});
    EXPECT_TRUE(saved.FindArea(L"b")->tabs[0].items.empty());
    // Both windows were refreshed from the configuration.
    EXPECT_EQ(w.FindAreaWnd(L"a")->Config().tabs[0].items.size(), 1u);
    EXPECT_TRUE(w.FindAreaWnd(L"b")->Config().tabs[0].items.empty());

    // An empty source id stands for a drop from outside the areas, logged as "extern". Since a
    // already holds the path, the result is 0 changes and the save count must not move.
    const int saves = w.SaveCount();
    a->Host().callbacks.drop(L"a", L"", 0, {L"C:\\x\\one.txt"});  // already there
    EXPECT_TRUE(LogHas(Log(), L"Drop auf a (extern): 0 geändert"));
    EXPECT_EQ(w.SaveCount(), saves);
}

// The callback is told what was removed and does not need to find it in the tab: a starts empty,
// and the undo still puts back the paths from the ClearedItems record.
TEST_F(AreaCallbacks, RemovedIconsGiveTheirUndoLabelAndUndoPutsThemBack) {
    CMainWnd& w = Start({WithItems(Area(L"a", 60, 60, 150, 100), {})});
    CAreaWnd* a = w.FindAreaWnd(L"a");
    struct Case {
        std::vector<std::wstring> items;
        std::wstring label;
    };
    // One path is labelled by name, several by their number: Bild.png gives text 1152 with "Bild",
    // four paths give text 1153 with 4, although the name "Bild" is passed in both rounds.
    const std::vector<Case> cases{
        {{L"C:\\x\\Bild.png"}, fw::FormatText(korv::Tr(1152), {L"Bild"})},
        {{L"C:\\x\\1", L"C:\\x\\2", L"C:\\x\\3", L"C:\\x\\4"}, fw::FormatText(korv::Tr(1153), {4})},
    };
    for (const Case& c : cases) {
        korv::ClearedItems cleared;
        cleared.items = c.items;
        a->Host().callbacks.iconsRemoved(L"a", 0, cleared, L"Bild");
        ASSERT_NE(w.Undos().NewestLabel(), nullptr);
        EXPECT_EQ(*w.Undos().NewestLabel(), c.label);
        // The undo runs from a posted message, so the loop has to be pumped. Once the stack is
        // empty the paths must already be saved, as the next check does not wait.
        PostMessageW(w.Hwnd(), korv::kMsgUndo, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return w.Undos().Empty(); }, kWaitMs));
        EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items, c.items);
        // Empties the tab in the live configuration for the next round. Otherwise Bild.png would
        // still be there at the second undo, and the tab would not match the four paths compared.
        w.GetConfig().FindArea(L"a")->tabs[0].items.clear();
    }
}

TEST_F(AreaCallbacks, ClearingATabOffersUndoInItsToast) {
    CMainWnd& w = Start({WithItems(Area(L"a", 60, 60, 150, 100), {})});
    korv::ClearedItems cleared;
    cleared.items = {L"C:\\x\\1", L"C:\\x\\2"};
    w.FindAreaWnd(L"a")->Host().callbacks.tabCleared(L"a", 0, cleared, L"Tab 1");
    EXPECT_EQ(*w.Undos().NewestLabel(), fw::FormatText(korv::Tr(1150), {L"Tab 1"}));
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1151), {L"Tab 1"}));
}

TEST_F(AreaCallbacks, TheRemovalHintComesOnceEver) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)});
    CAreaWnd* a = w.FindAreaWnd(L"a");
    a->Host().callbacks.removeHint();
    EXPECT_EQ(korv::ToastText(), korv::Tr(235));
    EXPECT_TRUE(Saved().hintRemoveShown);
    // A different toast is put up in between because the hint's own text would look the same
    // whether it was shown once or twice. If the second call showed it again, "anderes" would be
    // replaced.
    korv::ShowToast(L"anderes", L"", {}, 1000);
    a->Host().callbacks.removeHint();
    EXPECT_EQ(korv::ToastText(), L"anderes");
}

TEST_F(AreaCallbacks, TheUsageHistoryIsRecordedListedAndForgottenExactly) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)});
    CAreaWnd* a = w.FindAreaWnd(L"a");
    std::vector<std::wstring> paths;
    for (int i = 0; i < 300; ++i)
        paths.push_back(L"C:\\used\\" + std::to_wstring(i) + L".txt");
    a->Host().callbacks.recordUsage(paths);
    EXPECT_EQ(Saved().usage.size(), 300u);
    // The stored history is longer than the list handed out: of 300 recorded paths 60 are
    // returned, with either value of the flag.
    EXPECT_EQ(a->Host().callbacks.usageHistory(false).size(), 60u);
    EXPECT_EQ(a->Host().callbacks.usageHistory(true).size(), 60u);

    // Paths compare exactly: other letter case removes nothing, pushes no undo.
    a->Host().callbacks.forgetUsage({L"C:\\USED\\0.txt"});
    EXPECT_EQ(w.GetConfig().usage.size(), 300u);
    EXPECT_TRUE(w.Undos().Empty());

    // Two exact matches go, 300 - 2 = 298, under a single undo entry: one posted undo empties the
    // stack and brings the count back to 300.
    a->Host().callbacks.forgetUsage({L"C:\\used\\0.txt", L"C:\\used\\1.txt"});
    EXPECT_EQ(Saved().usage.size(), 298u);
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(1154));
    PostMessageW(w.Hwnd(), korv::kMsgUndo, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return w.Undos().Empty(); }, kWaitMs));
    EXPECT_EQ(Saved().usage.size(), 300u);

    // The stack is empty after the undo above, so finding it still empty shows that clearing the
    // whole history, unlike forgetting single paths, pushes no undo.
    a->Host().callbacks.clearUsage();
    EXPECT_TRUE(Saved().usage.empty());
    EXPECT_TRUE(w.Undos().Empty());
}

TEST_F(AreaCallbacks, HoverRevealIsOneSettingForEveryArea) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), Area(L"b", 300, 60, 150, 100)});
    w.FindAreaWnd(L"a")->Host().callbacks.hoverReveal(false);
    EXPECT_FALSE(w.GetConfig().itemsHover);
    EXPECT_FALSE(Saved().itemsHover);
}

// Of three notes areas n1 is left out as the one asking and n3 as hidden, so one pair of id and
// title remains, that of n2. The only snippets area is hidden too, so saveAsSnippet has no target,
// returns false and explains itself in a toast.
TEST_F(AreaCallbacks, NotesAreasAreTheOtherShownOnesAndSnippetsNeedAShownArea) {
    AreaCfg hiddenNotes = Area(L"n3", 300, 300, 150, 100, L"notes");
    hiddenNotes.hidden = true;
    AreaCfg hiddenSnippets = Area(L"s", 500, 300, 150, 100, L"snippets");
    hiddenSnippets.hidden = true;
    CMainWnd& w = Start({Area(L"n1", 60, 60, 150, 100, L"notes"), Area(L"n2", 300, 60, 150, 100, L"notes"), hiddenNotes,
                         hiddenSnippets});
    CAreaWnd* n1 = w.FindAreaWnd(L"n1");
    const auto others = n1->Host().callbacks.notesAreas(L"n1");
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].first, L"n2");
    EXPECT_EQ(others[0].second, L"Titel n2");

    EXPECT_FALSE(n1->Host().callbacks.saveAsSnippet(L"T", L"Text"));
    EXPECT_EQ(korv::ToastText(), korv::Tr(1334));
}

TEST_F(AreaCallbacks, PostingCallbacksActOnlyAfterTheAreaHasReturned) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), Area(L"b", 300, 60, 150, 100)});
    struct Case {
        const wchar_t* name;
        std::function<void(CAreaWnd&)> call;
        std::function<bool()> done;
    };
    // The cases build on each other and must run in this order: a is deleted, the undo brings it
    // back, and b is hidden last because b is the caller in each round and has no window
    // afterwards.
    const std::vector<Case> cases{
        {L"delete", [](CAreaWnd& b) { b.Host().callbacks.deleteArea(L"a"); }, [&] { return !w.FindAreaWnd(L"a"); }},
        {L"undo", [](CAreaWnd& b) { b.Host().callbacks.undo(); }, [&] { return w.FindAreaWnd(L"a") != nullptr; }},
        {L"hide", [](CAreaWnd& b) { b.Host().callbacks.hideArea(L"b"); }, [&] { return !w.FindAreaWnd(L"b"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAreaWnd* caller = w.FindAreaWnd(L"b");
        ASSERT_NE(caller, nullptr);
        c.call(*caller);
        EXPECT_FALSE(c.done());  // nothing yet: the caller is still running
        ASSERT_TRUE(PumpUntil(c.done, kWaitMs));
    }
}

// Top ends at y = 60 + 100 = 160 and mid begins at 170; mid ends at 270 and bottom begins at 280.
// Both gaps are 10, and bottom sits 4 further right, yet both count as docked. Apart begins at x =
// 400, past the right edge of top at 260, and is left out.
TEST_F(AreaCallbacks, TheStackBelowIsFoundBreadthFirstAmongTheShownAreas) {
    CMainWnd& w = Start({Area(L"top", 60, 60, 200, 100), Area(L"mid", 60, 170, 200, 100),
                         Area(L"apart", 400, 60, 200, 100), Area(L"bottom", 64, 280, 200, 100)});
    CAreaWnd* top = w.FindAreaWnd(L"top");
    std::vector<std::wstring> below;
    for (CAreaWnd* a : top->Host().callbacks.dockedBelow(top))
        below.push_back(a->Config().id);
    EXPECT_EQ(below, (std::vector<std::wstring>{L"mid", L"bottom"}));
    CAreaWnd* bottom = w.FindAreaWnd(L"bottom");
    EXPECT_TRUE(bottom->Host().callbacks.dockedBelow(bottom).empty());
    // An area that is not shown has no stack.
    EXPECT_TRUE(top->Host().callbacks.dockedBelow(nullptr).empty());
}

// The test's own virtual-desktop keys, and the keys the program sends.
class NewDesktopShell : public apptest::DesktopKeysShell {
protected:
    // A click on the "+ New desktop" button of the running-windows area.
    static void ClickNewDesktop(CAreaWnd& area) {
        // Sends a pending WM_PAINT at once, so the button rectangles are read after painting.
        UpdateWindow(area.Hwnd());
        ASSERT_EQ(area.WidgetButtonRects().size(), 1u);
        const RECT r = area.WidgetButtonRects()[0];
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(area.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(area.Hwnd(), WM_LBUTTONUP, 0, at);
    }

    // One entry for each SendInput call, holding the key codes in order. Press and release are not
    // told apart, so a key pressed and let go appears twice.
    std::vector<std::vector<WORD>> batches;
    UINT taken = 1000;
    // Declared after batches and taken, which its lambda uses through this: members are built in
    // order and destroyed in reverse, so both exist for as long as the seam does.
    korv::dhost::SendInputSeam keys{[this](UINT count, const INPUT* inputs) {
        std::vector<WORD> pressed;
        for (UINT i = 0; i < count; ++i)
            pressed.push_back(inputs[i].ki.wVk);
        batches.push_back(pressed);
        if (taken < count) SetLastError(ERROR_ACCESS_DENIED);
        return std::min(count, taken);
    }};
};

TEST_F(NewDesktopShell, ANewDesktopIsAskedForWithCtrlWinDAndAFailureIsToastedWithItsReason) {
    ASSERT_TRUE(apptest::SetDesktopList({1}));
    ASSERT_TRUE(apptest::SetCurrentDesktop(1));
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)});
    PostMessageW(w.Hwnd(), korv::kMsgNewVirtualDesktop, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return batches.size() == 1; }, kWaitMs));
    EXPECT_EQ(batches[0], (std::vector<WORD>{VK_LCONTROL, VK_LWIN, 'D', 'D', VK_LWIN, VK_LCONTROL}));
    EXPECT_EQ(korv::ToastText().find(korv::Tr(942)), std::wstring::npos);

    // Of the six inputs min(6, 3) = 3 are now taken, so the call counts as failed with
    // ERROR_ACCESS_DENIED, which is the 5 in the log line.
    taken = 3;
    const std::wstring toast = std::wstring(korv::Tr(942)) + L" " + korv::Win32ErrorSentence(ERROR_ACCESS_DENIED);
    PostMessageW(w.Hwnd(), korv::kMsgNewVirtualDesktop, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return korv::ToastText() == toast; }, kWaitMs));
    EXPECT_EQ(batches.size(), 2u);
    EXPECT_TRUE(LogHas(Log(), L"Neuer Desktop nicht angelegt: SendInput, Fehler 5"));
}

// Without virtual desktops the button of a running-windows area says so,
// and no keys are sent that would do nothing.
TEST_F(NewDesktopShell, WithoutVirtualDesktopsTheNewDesktopButtonSaysWhy) {
    CMainWnd& w = Start({Area(L"w", 60, 60, 220, 200, L"windows")});
    CAreaWnd* area = w.FindAreaWnd(L"w");
    ASSERT_NE(area, nullptr);
    // The expected toast is put together after SetUiLanguage so that it is in the language of the
    // round, and the old toast is closed first so that each round has to open its own. The log
    // line stays German in both rounds, hence the count of 2.
    for (const wchar_t* language : {L"de", L"en"}) {
        korv::SetUiLanguage(language);
        korv::CloseToast();
        const std::wstring toast = std::wstring(korv::Tr(942)) + L" " + korv::Tr(1005);
        ClickNewDesktop(*area);
        ASSERT_TRUE(PumpUntil([&] { return korv::ToastText() == toast && korv::ToastWindow(); }, kWaitMs));
    }
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(LogCount(Log(), L"Neuer Desktop nicht angelegt: keine virtuellen Desktops"), 2);
}

}  // namespace
