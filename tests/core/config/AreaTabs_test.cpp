/*
 * Pins down how an area's tabs behave: comparing paths, naming items, adding and deleting tabs,
 * and moving, reordering, removing and taking items. The tests build areas in memory with two
 * small helpers, call an operation and read the public fields back, so they share no state and run
 * in any order. Tabs are addressed by index. A tab with a portal text is refused by the calls that
 * move, reorder or take items, while RemoveItem still works on it. Item paths match without regard
 * to letter case, and display names sit beside the list under the lower-cased path, so each
 * operation has to keep the two in step.
 */
#include "core/config/AreaCfg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::AreaCfg;
using korv::AreaTab;
using korv::ClearedItems;
using Paths = std::vector<std::wstring>;

namespace {

// An empty portal makes an ordinary tab that owns its items. Names are not a parameter; tests that
// need them call SetDisplayName afterwards, so that the keys are built by the code under test.
AreaTab Tab(const std::wstring& title, Paths items, const std::wstring& portal = L"") {
    AreaTab t;
    t.title = title;
    t.items = std::move(items);
    t.portal = portal;
    return t;
}

// The active index is stored unchecked, so a test can start from a value outside the tab list,
// such as 7 with two tabs.
AreaCfg Area(std::vector<AreaTab> tabs, int active = 0) {
    AreaCfg a;
    a.tabs = std::move(tabs);
    a.activeTab = active;
    return a;
}

}  // namespace

// Letter case is folded, umlauts included, but nothing is normalised: a trailing backslash, a
// forward slash or a .. segment keeps two paths apart. Two spellings of one folder therefore count
// as two different items.
TEST(AreaTabs, PathsEqualLowerCasesOnly) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    } cases[] = {
        {L"C:\\Temp\\A.txt", L"c:\\temp\\a.TXT", true},
        {L"C:\\Ä\\ß", L"c:\\ä\\ß", true},
        {L"C:\\Temp\\", L"C:\\Temp", false},
        {L"C:/Temp", L"C:\\Temp", false},
        {L"C:\\a\\..\\b", L"C:\\b", false},
        {L"", L"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::PathsEqual(c.a, c.b), c.equal) << c.a << L" / " << c.b;
}

// Both the setter and the getter lower-case the path, so whatever spelling a caller uses reaches
// the same entry. An empty result stands for an item without a name of its own.
TEST(AreaTabs, DisplayNamesAreKeyedByLowerCasedPath) {
    AreaTab t;
    t.SetDisplayName(L"C:\\Doc\\Plan.TXT", L"Plan");
    EXPECT_EQ(t.names.count(L"c:\\doc\\plan.txt"), 1u);
    EXPECT_EQ(t.DisplayName(L"c:\\DOC\\plan.txt"), L"Plan");
    // Another spelling of the same path overwrites the entry, which is why the size stays 1.
    t.SetDisplayName(L"c:\\doc\\plan.txt", L"Neu");
    EXPECT_EQ(t.names.size(), 1u);
    EXPECT_EQ(t.DisplayName(L"C:\\Doc\\Plan.TXT"), L"Neu");
    // An empty name erases the entry instead of storing an empty text.
    t.SetDisplayName(L"C:\\DOC\\PLAN.TXT", L"");
    EXPECT_TRUE(t.names.empty());
    EXPECT_EQ(t.DisplayName(L"C:\\Doc\\Plan.TXT"), L"");
}

// The active index is clamped to 0 up to the tab count minus one: with three tabs, 3 becomes 2 and
// -2 becomes 0. Without tabs one is created first, so that index 0 is valid afterwards; an active
// 5 then ends as 0.
TEST(AreaTabs, EnsureTabCreatesFirstTabAndClampsActive) {
    struct Case {
        int tabs;
        int active;
        int expectActive;
    } cases[] = {{0, 0, 0}, {0, 5, 0}, {1, 5, 0}, {3, -2, 0}, {3, 2, 2}, {3, 3, 2}};
    for (const Case& c : cases) {
        AreaCfg a;
        for (int i = 0; i < c.tabs; ++i)
            a.tabs.push_back(Tab(L"T" + std::to_wstring(i), {}));
        a.activeTab = c.active;
        a.EnsureTab();
        // Must stop the test on failure, because the lines below index into the list.
        ASSERT_EQ(a.tabs.size(), static_cast<size_t>(std::max(1, c.tabs)));
        EXPECT_EQ(a.activeTab, c.expectActive) << c.tabs << L" " << c.active;
        if (c.tabs == 0) {
            EXPECT_EQ(a.tabs[0].title, L"Tab 1");
            EXPECT_TRUE(a.tabs[0].items.empty() && a.tabs[0].portal.empty() && a.tabs[0].names.empty());
        }
    }
}

// The two accessors differ in what they repair. ActiveTabOrEmpty clamps for the lookup alone and
// leaves the area as it is, while ActiveTab creates a missing tab and writes the corrected index
// back.
TEST(AreaTabs, ActiveTabAndActiveTabOrEmpty) {
    AreaCfg empty;
    // With no tabs there is nothing in the area to refer to, so the reference has to lead to an
    // empty tab kept elsewhere.
    const AreaTab& none = empty.ActiveTabOrEmpty();
    EXPECT_TRUE(none.title.empty() && none.items.empty() && none.portal.empty() && none.names.empty());
    EXPECT_TRUE(empty.tabs.empty());  // the area itself is not changed

    EXPECT_EQ(empty.ActiveTab().title, L"Tab 1");
    EXPECT_EQ(empty.tabs.size(), 1u);

    AreaCfg a = Area({Tab(L"A", {}), Tab(L"B", {})}, 7);
    EXPECT_EQ(a.ActiveTabOrEmpty().title, L"B");
    // The lookup used index 1 for the stored 7, yet the field still says 7.
    EXPECT_EQ(a.activeTab, 7);
    a.activeTab = -4;
    EXPECT_EQ(a.ActiveTabOrEmpty().title, L"A");
    a.activeTab = 7;
    EXPECT_EQ(a.ActiveTab().title, L"B");
    EXPECT_EQ(a.activeTab, 1);
}

// AddTab returns the new tab's index and makes that tab active. An empty title becomes Tab n,
// where n is the count including the new tab: two tabs before, so Tab 3 at index 2.
TEST(AreaTabs, AddTab) {
    AreaCfg two = Area({Tab(L"A", {}), Tab(L"B", {})});
    EXPECT_EQ(two.AddTab(L"", L""), 2);
    EXPECT_EQ(two.tabs[2].title, L"Tab 3");
    EXPECT_EQ(two.activeTab, 2);

    AreaCfg none;
    // An area without tabs gets its default tab first. The requested tab therefore lands at index
    // 1, not 0, and is numbered Tab 2.
    EXPECT_EQ(none.AddTab(L"", L"C:\\Pictures"), 1);
    ASSERT_EQ(none.tabs.size(), 2u);
    EXPECT_EQ(none.tabs[0].title, L"Tab 1");
    EXPECT_EQ(none.tabs[1].title, L"Tab 2");
    EXPECT_EQ(none.tabs[1].portal, L"C:\\Pictures");
    EXPECT_EQ(none.activeTab, 1);

    EXPECT_EQ(none.AddTab(L"Eigen", L""), 2);
    EXPECT_EQ(none.tabs[2].title, L"Eigen");
}

// An area keeps at least one tab, so deleting the sole tab is refused even with a valid index.
// Indexes below 0 or at the count are refused as well, and the list stays as it was.
TEST(AreaTabs, DeleteTabRefusals) {
    AreaCfg one = Area({Tab(L"A", {L"a"})});
    EXPECT_FALSE(one.DeleteTab(0));
    EXPECT_EQ(one.tabs.size(), 1u);

    AreaCfg two = Area({Tab(L"A", {}), Tab(L"B", {})});
    EXPECT_FALSE(two.DeleteTab(-1));
    EXPECT_FALSE(two.DeleteTab(2));
    EXPECT_EQ(two.tabs.size(), 2u);
}

// Nothing stands before the first tab, so its items go to the following one. They are appended
// behind the items already there, in their old order, and those the receiver already holds are
// skipped.
TEST(AreaTabs, DeleteFirstTabHandsItemsAndNamesToNext) {
    AreaCfg a = Area({Tab(L"A", {L"C:\\x", L"C:\\Y", L"C:\\z"}), Tab(L"B", {L"c:\\y"})}, 0);
    a.tabs[0].SetDisplayName(L"C:\\x", L"Ix");
    a.tabs[0].SetDisplayName(L"C:\\Y", L"Ypsilon");
    a.tabs[0].SetDisplayName(L"C:\\z", L"Zett");
    // The receiver has a name for this path without holding the item, which shows that its names
    // win even over an item arriving with its own.
    a.tabs[1].SetDisplayName(L"C:\\z", L"Schon da");
    ASSERT_TRUE(a.DeleteTab(0));
    ASSERT_EQ(a.tabs.size(), 1u);
    EXPECT_EQ(a.tabs[0].title, L"B");
    // C:\Y is left out because c:\y is already there; C:\x and C:\z follow it in their old order.
    EXPECT_EQ(a.tabs[0].items, (Paths{L"c:\\y", L"C:\\x", L"C:\\z"}));
    EXPECT_EQ(a.tabs[0].DisplayName(L"C:\\x"), L"Ix");
    EXPECT_EQ(a.tabs[0].DisplayName(L"C:\\y"), L"");          // the item it held already stays as it was
    EXPECT_EQ(a.tabs[0].DisplayName(L"C:\\z"), L"Schon da");  // a name of its own is kept
    EXPECT_EQ(a.activeTab, 0);
}

// The portal tab at index 0 cannot take items, so B receives them. The active index pointed at the
// deleted last tab and falls from 2 to 1.
TEST(AreaTabs, DeleteTabPrefersEarlierNonPortalTab) {
    AreaCfg a = Area({Tab(L"A", {}, L"C:\\Portal"), Tab(L"B", {L"b"}), Tab(L"C", {L"c"})}, 2);
    ASSERT_TRUE(a.DeleteTab(2));
    EXPECT_EQ(a.tabs[1].items, (Paths{L"b", L"c"}));
    EXPECT_TRUE(a.tabs[0].items.empty());
    EXPECT_EQ(a.activeTab, 1);
}

// With portal tabs on both sides no tab can receive the items. The deletion still succeeds and the
// items are gone with the tab.
TEST(AreaTabs, DeleteTabDropsItemsWithoutReceiverAndPortalItems) {
    AreaCfg a = Area({Tab(L"P1", {}, L"::recent"), Tab(L"A", {L"a"}), Tab(L"P2", {}, L"::unsorted")});
    ASSERT_TRUE(a.DeleteTab(1));
    ASSERT_EQ(a.tabs.size(), 2u);
    EXPECT_TRUE(a.tabs[0].items.empty());
    EXPECT_TRUE(a.tabs[1].items.empty());

    // A portal tab's own list never reaches a neighbour.
    AreaCfg b = Area({Tab(L"A", {L"a"}), Tab(L"P", {L"stale"}, L"C:\\P")});
    ASSERT_TRUE(b.DeleteTab(1));
    EXPECT_EQ(b.tabs[0].items, (Paths{L"a"}));
}

// The active index has to follow the tab and not the number: with C active at 2, deleting A shifts
// C down to 1. Deleting a tab behind the active one changes nothing.
TEST(AreaTabs, DeleteTabMovesActiveTab) {
    struct Case {
        int active;
        int deleted;
        int expect;
    } cases[] = {
        {2, 0, 1},  // a later tab keeps showing
        {0, 1, 0},  // an earlier tab keeps showing
        {1, 1, 1},  // the active tab in the middle: the one that followed it
        {2, 2, 1},  // the active last tab: the new last
        {7, 0, 1},  // out of range before: brought into range
    };
    for (const Case& c : cases) {
        AreaCfg a = Area({Tab(L"A", {}), Tab(L"B", {}), Tab(L"C", {})}, c.active);
        ASSERT_TRUE(a.DeleteTab(c.deleted));
        EXPECT_EQ(a.activeTab, c.expect) << c.active << L" " << c.deleted;
    }
}

// In table order: a source below 0, a target past the end, source equal to target, a portal as
// target, a portal as source, and no paths at all. A refusal returns 0 and must leave all three
// lists untouched.
TEST(AreaTabs, MoveItemsBetweenTabsRefusals) {
    struct Case {
        int from;
        int to;
        Paths paths;
    } cases[] = {
        {-1, 1, {L"a"}}, {0, 3, {L"a"}}, {0, 0, {L"a"}}, {0, 2, {L"a"}}, {2, 0, {L"p"}}, {0, 1, {}},
    };
    for (const Case& c : cases) {
        AreaCfg a = Area({Tab(L"A", {L"a"}), Tab(L"B", {}), Tab(L"P", {L"p"}, L"C:\\P")});
        EXPECT_EQ(a.MoveItemsBetweenTabs(c.from, c.to, c.paths), 0) << c.from << L" " << c.to;
        EXPECT_EQ(a.tabs[0].items, (Paths{L"a"}));
        EXPECT_TRUE(a.tabs[1].items.empty());
        EXPECT_EQ(a.tabs[2].items, (Paths{L"p"}));
    }
}

TEST(AreaTabs, MoveItemsBetweenTabsCarriesNames) {
    AreaCfg a = Area({Tab(L"A", {L"C:\\One", L"C:\\Two", L"C:\\Three"}), Tab(L"B", {L"c:\\two"})});
    a.tabs[0].SetDisplayName(L"C:\\One", L"Eins");
    a.tabs[0].SetDisplayName(L"C:\\Two", L"Zwei");
    // The count is that of items leaving the source. C:\Two counts although the target already
    // holds it, the missing path does not, and the second spelling of C:\One finds nothing more to
    // take, which gives 2.
    EXPECT_EQ(a.MoveItemsBetweenTabs(0, 1, {L"c:\\ONE", L"C:\\TWO", L"C:\\missing", L"c:\\one"}), 2);
    EXPECT_EQ(a.tabs[0].items, (Paths{L"C:\\Three"}));
    EXPECT_TRUE(a.tabs[0].names.empty());
    // The item keeps the source tab's letter case; one already held is not added twice.
    EXPECT_EQ(a.tabs[1].items, (Paths{L"c:\\two", L"C:\\One"}));
    EXPECT_EQ(a.tabs[1].DisplayName(L"c:\\one"), L"Eins");
    // The name Zwei is not handed over, because the target's item was there before and had no
    // name.
    EXPECT_EQ(a.tabs[1].DisplayName(L"c:\\two"), L"");
}

TEST(AreaTabs, ItemListsOfTheAreaItselfCanBeGivenAsThePaths) {
    // The paths are the very list that the call changes.
    AreaCfg a = Area({Tab(L"A", {L"a1", L"a2", L"a3"}), Tab(L"B", {L"b1"})});
    a.tabs[0].SetDisplayName(L"a2", L"Zwei");
    // The call must be done reading the paths before it changes the list; otherwise taking items
    // out would shorten the list being walked and leave some behind.
    EXPECT_EQ(a.MoveItemsBetweenTabs(0, 1, a.tabs[0].items), 3);
    EXPECT_TRUE(a.tabs[0].items.empty());
    EXPECT_EQ(a.tabs[1].items, (Paths{L"b1", L"a1", L"a2", L"a3"}));
    EXPECT_EQ(a.tabs[1].DisplayName(L"a2"), L"Zwei");

    // Moving the whole list to the front changes no order, yet all four items count as moved.
    EXPECT_EQ(a.ReorderItems(1, a.tabs[1].items, 0), 4);
    EXPECT_EQ(a.tabs[1].items, (Paths{L"b1", L"a1", L"a2", L"a3"}));
}

// The position refers to the list before the items are taken out. Moving p0 to 3 means in front of
// p3: one moved item lay before that spot, so it is inserted at 3 - 1 = 2 of the remaining p1, p2,
// p3.
TEST(AreaTabs, ReorderItems) {
    const Paths start = {L"p0", L"p1", L"p2", L"p3"};
    struct Case {
        // Their order decides the new order of the moved block: p3, p0 arrives as p3, p0.
        Paths paths;
        // Out-of-range values are clamped: 99 puts the items at the end, -5 at the start.
        int pos;
        Paths expect;
        // Counts the items found. For P1, x, p1 that is 1, since x is unknown and p1 repeats P1.
        int moved;
    } cases[] = {
        {{L"p0"}, 3, {L"p1", L"p2", L"p0", L"p3"}, 1},
        {{L"p3", L"p0"}, 0, {L"p3", L"p0", L"p1", L"p2"}, 2},
        {{L"p1"}, 99, {L"p0", L"p2", L"p3", L"p1"}, 1},
        {{L"p2"}, -5, {L"p2", L"p0", L"p1", L"p3"}, 1},
        {{L"P1", L"x", L"p1"}, 4, {L"p0", L"p2", L"p3", L"p1"}, 1},
        {{L"p0", L"p1"}, 2, {L"p0", L"p1", L"p2", L"p3"}, 2},
        {{}, 1, start, 0},
    };
    for (const Case& c : cases) {
        AreaCfg a = Area({Tab(L"A", start)});
        a.tabs[0].SetDisplayName(L"p1", L"Eins");
        EXPECT_EQ(a.ReorderItems(0, c.paths, c.pos), c.moved);
        EXPECT_EQ(a.tabs[0].items, c.expect) << c.pos;
        EXPECT_EQ(a.tabs[0].DisplayName(L"p1"), L"Eins");
    }
    AreaCfg portal = Area({Tab(L"P", start, L"C:\\P")});
    EXPECT_EQ(portal.ReorderItems(0, {L"p3"}, 0), 0);
    EXPECT_EQ(portal.ReorderItems(1, {L"p3"}, 0), 0);
    EXPECT_EQ(portal.tabs[0].items, start);
}

TEST(AreaTabs, RemoveItem) {
    AreaCfg a = Area({Tab(L"A", {L"C:\\a", L"c:\\A", L"C:\\b"}), Tab(L"P", {L"C:\\p"}, L"C:\\P")});
    a.tabs[0].SetDisplayName(L"C:\\a", L"Ah");
    a.tabs[1].SetDisplayName(L"C:\\p", L"Pe");
    EXPECT_FALSE(a.RemoveItem(2, L"C:\\a"));
    EXPECT_FALSE(a.RemoveItem(-1, L"C:\\a"));
    EXPECT_FALSE(a.RemoveItem(0, L"C:\\none"));
    // Two entries match this path, but just the first is taken out, together with the name stored
    // under the lower-cased key.
    EXPECT_TRUE(a.RemoveItem(0, L"C:\\A"));
    EXPECT_EQ(a.tabs[0].items, (Paths{L"c:\\A", L"C:\\b"}));
    EXPECT_TRUE(a.tabs[0].names.empty());
    // Portal tabs are no exception here.
    EXPECT_TRUE(a.RemoveItem(1, L"c:\\p"));
    EXPECT_TRUE(a.tabs[1].items.empty());
    EXPECT_TRUE(a.tabs[1].names.empty());
}

// Taking moves the items and their names out together, keyed as they were in the tab, so both can
// be put back later. The tab itself stays, with its title.
TEST(AreaTabs, TakeTabItemsKeepsWhatUndoNeeds) {
    AreaCfg a = Area({Tab(L"A", {L"C:\\x", L"C:\\y"}), Tab(L"P", {L"C:\\p"}, L"C:\\P")});
    a.tabs[0].SetDisplayName(L"C:\\x", L"Ix");
    a.tabs[1].SetDisplayName(L"C:\\p", L"Pe");

    ClearedItems cleared = a.TakeTabItems(0);
    EXPECT_EQ(cleared.items, (Paths{L"C:\\x", L"C:\\y"}));
    ASSERT_EQ(cleared.names.size(), 1u);
    EXPECT_EQ(cleared.names.at(L"c:\\x"), L"Ix");
    EXPECT_TRUE(a.tabs[0].items.empty());
    EXPECT_TRUE(a.tabs[0].names.empty());
    EXPECT_EQ(a.tabs[0].title, L"A");

    ClearedItems copy(cleared);
    EXPECT_EQ(copy.items, cleared.items);
    EXPECT_EQ(copy.names, cleared.names);

    // A portal tab, an index past the end and a negative one give an empty result rather than an
    // error, and the portal tab keeps its item and name.
    for (int refused : {1, 2, -1}) {
        ClearedItems none = a.TakeTabItems(refused);
        EXPECT_TRUE(none.items.empty() && none.names.empty()) << refused;
    }
    EXPECT_EQ(a.tabs[1].items, (Paths{L"C:\\p"}));
    EXPECT_EQ(a.tabs[1].names.size(), 1u);

    EXPECT_TRUE(a.TakeTabItems(0).items.empty());  // taking twice gives nothing more
}

// Paths are added to whatever the set already contains. Lower-casing makes c:\two and C:\TWO from
// two different areas a single entry, and the portal tab's list is left out.
TEST(AreaTabs, CollectItemPathsLowerCasesAndSkipsPortals) {
    std::vector<AreaCfg> areas;
    areas.push_back(Area({Tab(L"A", {L"C:\\One", L"c:\\two"}), Tab(L"P", {L"C:\\Portal\\x"}, L"C:\\Portal")}));
    areas.push_back(Area({Tab(L"B", {L"C:\\TWO", L"D:\\Three"})}));
    std::set<std::wstring> paths = {L"already"};
    korv::CollectItemPaths(paths, areas);
    EXPECT_EQ(paths, (std::set<std::wstring>{L"already", L"c:\\one", L"c:\\two", L"d:\\three"}));
}
