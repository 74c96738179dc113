// Keys on real area windows: focus moves in an items grid, select all, rename,
// remove, undo and next area through their slots, and keys that do nothing.
#include "area/AreaOpenSupport.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"

#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using korvtest::TempDir;

// The thread's key state as GetKeyState reads it, with Ctrl and Shift as given;
// put back afterwards.
class KeyState {
public:
    // The whole 256-byte table is saved first and only four entries change, so other keys keep the
    // state the thread had. The left-hand codes are set with the general ones, so that code
    // reading either sees the same answer.
    KeyState(bool ctrl, bool shift) {
        GetKeyboardState(m_saved);
        BYTE state[256];
        GetKeyboardState(state);
        // 0x80 is the high bit that marks a key as down; GetKeyState hands it back as 0x8000, the
        // bit that Key checks.
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_LCONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        state[VK_LSHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(state);
    }
    ~KeyState() { SetKeyboardState(m_saved); }
    KeyState(const KeyState&) = delete;
    KeyState& operator=(const KeyState&) = delete;

private:
    BYTE m_saved[256]{};
};

// Presses one key: sets the modifiers, then sends WM_KEYDOWN straight to the window, so the area
// has dealt with it when the call returns. There is no key-up and no WM_CHAR. The modifiers go
// back at the end of the call.
void Key(CAreaWnd& area, int vk, bool ctrl = false, bool shift = false) {
    KeyState state(ctrl, shift);
    // A fatal check leaves this function alone: the key is then not sent, but the calling test
    // goes on.
    ASSERT_EQ((GetKeyState(VK_CONTROL) & 0x8000) != 0, ctrl) << "the test cannot set the key state";
    SendMessageW(area.Hwnd(), WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
}

// Builds paths from item0.txt up to item n-1 without creating files; Names(0) is empty.
std::vector<std::wstring> Names(int n) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < n; ++i)
        paths.push_back(L"C:\\nowhere\\item" + std::to_wstring(i) + L".txt");
    return paths;
}

struct Slots {
    int undo = 0;
    std::vector<int> nextArea;
    int changes = 0;
    std::vector<std::vector<std::wstring>> removed;

    // The callbacks hold a pointer to this object, so it has to outlive the area. The tests
    // declare it before the area, which means it is destroyed after it.
    korv::AreaCallbacks Callbacks() {
        korv::AreaCallbacks c;
        c.undo = [this] { ++undo; };
        c.nextArea = [this](int direction) { nextArea.push_back(direction); };
        c.areaChanged = [this](const korv::AreaCfg&) { ++changes; };
        // One list is stored for each call, so a test can tell two items removed in one call from
        // two calls.
        c.iconsRemoved = [this](const std::wstring&, int, const korv::ClearedItems& cleared, const std::wstring&) {
            removed.push_back(cleared.items);
        };
        return c;
    }
};

struct FocusStep {
    int vk;
    int focus;  // expected focus and single selection afterwards
};

struct FocusCase {
    const char* name;
    int items;  // in columns of the area: -1 means columns + 1, -2 columns + 2
    int startFocus;
    std::vector<FocusStep> steps;
};

// Expected indexes are written in terms of c, the column count measured on a probe area. With c =
// 4, the -2 case has 4 + 2 = 6 items: Down from item 3 finds nothing below it and takes item 5,
// the last of the second row.
TEST(AreaKeyboardFocus, ArrowsHomeAndEndInARealGrid) {
    areatest::SolidIcons icons;
    auto probe = areatest::MakeArea(areatest::ItemsRecord(Names(1)));
    ASSERT_TRUE(probe);
    const int c = probe->ColumnCount();
    probe.reset();
    // With two columns, item c + 1 would lie directly below item c - 1, and the shorter-row case
    // would prove nothing.
    ASSERT_GE(c, 3) << "the test grid needs three columns";
    const FocusCase cases[] = {
        {"no focus: any arrow focuses item 0 without moving", 2 * c, -1, {{VK_DOWN, 0}}},
        {"no focus: right also gives item 0", 2 * c, -1, {{VK_RIGHT, 0}, {VK_RIGHT, 1}}},
        {"down overlaps the column, up comes back", 3 * c, 1, {{VK_DOWN, c + 1}, {VK_UP, 1}}},
        {"down to a shorter row takes the nearest further left", -2, c - 1, {{VK_DOWN, c + 1}}},
        {"down at the last row stays", 2 * c, c + 1, {{VK_DOWN, c + 1}}},
        {"left and right clamp", 2 * c, 0, {{VK_LEFT, 0}, {VK_RIGHT, 1}, {VK_END, 2 * c - 1}, {VK_RIGHT, 2 * c - 1}}},
        {"home and end", 2 * c, c, {{VK_END, 2 * c - 1}, {VK_HOME, 0}}},
        {"right wraps into the next row", 2 * c, c - 1, {{VK_RIGHT, c}}},
    };
    for (const FocusCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        const int count = fc.items >= 0 ? fc.items : c - fc.items;
        auto area = areatest::MakeArea(areatest::ItemsRecord(Names(count)));
        ASSERT_TRUE(area);
        // The expected indexes hold only if this area has as many columns as the probe.
        ASSERT_EQ(area->ColumnCount(), c);
        if (fc.startFocus >= 0) {
            area->SetFocusIndex(fc.startFocus);
            // Item 0 is selected as well, so a key that moves the focus but leaves the old
            // selection shows up.
            area->SetSelection({fc.startFocus, 0});
        }
        for (const FocusStep& s : fc.steps) {
            Key(*area, s.vk);
            EXPECT_EQ(area->FocusedItemIndex(), s.focus) << "key " << s.vk;
            EXPECT_EQ(area->Selection(), std::set<int>{s.focus}) << "the selection collapses to the focus";
        }
    }
}

TEST(AreaKeyboardFocus, EndScrollsTheLastItemIntoViewAndARolledUpAreaIgnoresArrows) {
    areatest::SolidIcons icons;
    auto area = areatest::MakeArea(areatest::ItemsRecord(Names(60)));
    ASSERT_TRUE(area);
    // Creation grows the area to its content; shrink it so that it has to scroll.
    ASSERT_TRUE(area->MoveToScreenRect(200, 150, 320, 200));
    const RECT body = area->BodyRect();
    area->SetFocusIndex(0);
    Key(*area, VK_END);
    EXPECT_EQ(area->FocusedItemIndex(), 59);
    EXPECT_GT(area->ScrollRow(), 0);
    const RECT last = area->ItemRect(59);
    EXPECT_GE(last.top, body.top);
    EXPECT_LE(last.bottom, body.bottom);
    Key(*area, VK_HOME);
    EXPECT_EQ(area->ScrollRow(), 0);

    area->ToggleRollUp();
    ASSERT_TRUE(area->IsCollapsed());
    // Home left the focus on item 0, so a Right that was acted on would select item 1 instead of
    // 3.
    area->SetSelection({3});
    Key(*area, VK_RIGHT);
    EXPECT_EQ(area->Selection(), std::set<int>{3});
}

TEST(AreaKeyboard, CtrlASelectsAllAndKeepsTheFocusMark) {
    auto area = areatest::MakeArea(areatest::ItemsRecord(Names(5)));
    ASSERT_TRUE(area);
    area->SetFocusIndex(2);
    area->SetSelection({2});
    Key(*area, 'A');
    EXPECT_EQ(area->Selection(), std::set<int>{2}) << "A without Ctrl does nothing";
    Key(*area, 'A', true);
    EXPECT_EQ(area->Selection(), (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(area->FocusedItemIndex(), 2);
}

TEST(AreaKeyboard, EnterAndTheMenuKeyChangeNeitherSelectionNorFocus) {
    Slots slots;
    auto area = areatest::MakeAreaWith(areatest::ItemsRecord(Names(5)), slots.Callbacks());
    ASSERT_TRUE(area);
    area->SetFocusIndex(3);
    area->SetSelection({1, 3, 4});
    Key(*area, VK_RETURN);
    Key(*area, VK_APPS);
    EXPECT_EQ(area->Selection(), (std::set<int>{1, 3, 4}));
    EXPECT_EQ(area->FocusedItemIndex(), 3);
    // -2 means that no rename is open; the F2 test pairs it with a null edit window.
    EXPECT_EQ(area->RenameIndex(), -2);
    EXPECT_EQ(slots.changes, 0);
    EXPECT_TRUE(slots.removed.empty());
}

TEST(AreaKeyboard, EnterOpensEverySelectedItemInIndexOrderThroughTheShell) {
    TempDir dir;
    std::vector<std::wstring> paths;
    for (int i = 0; i < 5; ++i) {
        paths.push_back(dir / (L"item" + std::to_wstring(i) + L".txt"));
        ASSERT_TRUE(korvtest::WriteBytes(paths.back(), "x"));
    }
    std::vector<std::vector<std::wstring>> used;
    korv::AreaCallbacks cb;
    cb.recordUsage = [&used](const std::vector<std::wstring>& p) { used.push_back(p); };
    auto area = areatest::MakeAreaWith(areatest::ItemsRecord(paths), cb);
    ASSERT_TRUE(area);
    areatest::ShellOpens shell;
    area->SetFocusIndex(1);
    // The set sorts itself to 1, 3, 4, and the opens must follow that order, not the one written
    // here.
    area->SetSelection({4, 1, 3});
    Key(*area, VK_RETURN);
    std::vector<std::wstring> opened;
    for (const korv::ShellOpenRequest& r : shell.Calls()) {
        EXPECT_EQ(r.verb, L"open");
        opened.push_back(r.path);
    }
    EXPECT_EQ(opened, (std::vector<std::wstring>{paths[1], paths[3], paths[4]}));
    // Paths are added up over the calls, so one call with three paths passes as well as three
    // calls with one.
    size_t recorded = 0;
    for (const auto& u : used)
        recorded += u.size();
    EXPECT_EQ(recorded, 3u) << "each successful open is recorded once";
    Key(*area, VK_RETURN, true);
    EXPECT_EQ(shell.Count(), 3u) << "Ctrl+Enter is no open";
}

// The rename index tells what is edited: -3 for item 1, -1 for the title, -2 for nothing. The
// title is taken when the selection is empty or holds two items; with Ctrl nothing opens.
TEST(AreaKeyboard, F2RenamesTheOneSelectedItemOrElseTheTitle) {
    areatest::SolidIcons icons;
    struct Case {
        std::set<int> selection;
        bool ctrl;
        int renameIndex;
        std::wstring startText;
    };
    const Case cases[] = {
        {{1}, false, -3, L"item1.txt"},
        {{0, 2}, false, -1, L"Testbereich"},
        {{}, false, -1, L"Testbereich"},
        {{1}, true, -2, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection.size() << " selected" << (c.ctrl ? ", ctrl" : ""));
        auto area = areatest::MakeArea(areatest::ItemsRecord(Names(3)));
        ASSERT_TRUE(area);
        // No focus is set, so the selection alone decides what F2 renames.
        area->SetSelection(c.selection);
        Key(*area, VK_F2, c.ctrl);
        EXPECT_EQ(area->RenameIndex(), c.renameIndex);
        EXPECT_EQ(area->RenameEditWindow() != nullptr, c.renameIndex != -2);
        if (area->RenameEditWindow()) {
            wchar_t text[64] = {};
            GetWindowTextW(area->RenameEditWindow(), text, 64);
            EXPECT_EQ(std::wstring(text), c.startText);
        }
    }
}

// Items 1 and 3 go in one step: one callback with both paths in index order, one change report,
// and items 0 and 2 left.
TEST(AreaKeyboard, DeleteRemovesTheSelectedItemsThroughTheirSlots) {
    Slots slots;
    const std::vector<std::wstring> names = Names(4);
    auto area = areatest::MakeAreaWith(areatest::ItemsRecord(names), slots.Callbacks());
    ASSERT_TRUE(area);
    area->SetSelection({1, 3});
    Key(*area, VK_DELETE);
    ASSERT_EQ(slots.removed.size(), 1u);
    EXPECT_EQ(slots.removed[0], (std::vector<std::wstring>{names[1], names[3]}));
    EXPECT_EQ(area->Config().tabs[0].items, (std::vector<std::wstring>{names[0], names[2]}));
    EXPECT_EQ(slots.changes, 1);
}

// F6 passes 1 to the slot and Shift+F6 passes -1; Ctrl+F6 must add no third entry.
TEST(AreaKeyboard, CtrlZUndoesInEveryKindAndF6GoesToTheNextOrWithShiftThePreviousArea) {
    for (const wchar_t* kind : {L"items", L"rss", L"clock", L"countdown", L"notes"}) {
        SCOPED_TRACE(testing::Message() << std::wstring(kind).size() << "-letter kind");
        Slots slots;
        korv::AreaCfg record = areatest::Record(kind);
        auto area = areatest::MakeAreaWith(record, slots.Callbacks());
        ASSERT_TRUE(area);
        Key(*area, 'Z');
        EXPECT_EQ(slots.undo, 0);
        Key(*area, 'Z', true);
        EXPECT_EQ(slots.undo, 1);
        Key(*area, VK_F6);
        Key(*area, VK_F6, false, true);
        Key(*area, VK_F6, true);
        EXPECT_EQ(slots.nextArea, (std::vector<int>{1, -1}));
    }
}

TEST(AreaKeyboard, LosingTheFocusRepaintsTheWholeArea) {
    auto area = areatest::MakeArea(areatest::ItemsRecord(Names(3)));
    ASSERT_TRUE(area);
    // Painting what is pending empties the update region; otherwise the later check could pass on
    // an old repaint.
    UpdateWindow(area->Hwnd());
    RECT dirty{};
    ASSERT_FALSE(GetUpdateRect(area->Hwnd(), &dirty, FALSE));
    SendMessageW(area->Hwnd(), WM_KILLFOCUS, 0, 0);
    ASSERT_TRUE(GetUpdateRect(area->Hwnd(), &dirty, FALSE));
    RECT client{};
    GetClientRect(area->Hwnd(), &client);
    // GetUpdateRect gives the rectangle around the update region, so equal rectangles mean that
    // the invalid part reaches each edge of the client area.
    EXPECT_TRUE(EqualRect(&dirty, &client));
}

}  // namespace
