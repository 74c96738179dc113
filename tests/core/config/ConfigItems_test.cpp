/*
 * These tests check how item paths move between the tabs of a Config: adding to a tab, clearing
 * and restoring one, and asking which paths are placed. Paths are compared without regard to case,
 * and an item added to a tab leaves the other ordinary tabs of the current areas, taking its
 * display name with it. Portal tabs stand apart: their items aren't moved out and nothing can be
 * added to them. Each test changes its Config, so it starts from a fresh one.
 */
#include "ConfigTestHelpers.h"

#include "core/config/Config.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using configtest::Area;
using configtest::Tab;
using korv::AreaCfg;
using korv::ClearedItems;
using korv::Config;
using Paths = std::vector<std::wstring>;

namespace {

// Area "a" with tabs [A: a1, a2 | B: b1 | P: portal holding p1] and area "b"
// with one tab [X: A2 (named "Second"), x1]. Items are paths; short names do.
Config Sample() {
    // "a2" in area a and "A2" in area b are the same item to the code under test. This double
    // placement lets one add cause two removals.
    Config c;
    c.areas.push_back(Area(L"a", {Tab(L"A", {L"a1", L"a2"}), Tab(L"B", {L"b1"}), Tab(L"P", {L"p1"}, L"Portal")}));
    c.areas.push_back(Area(L"b", {Tab(L"X", {L"A2", L"x1"})}));
    c.areas[1].tabs[0].SetDisplayName(L"A2", L"Second");
    c.EnsureDefaultProfile();
    return c;
}

}  // namespace

TEST(ConfigItems, AddItemsToTabCountsRemovalsAndAdditions) {
    struct Case {
        const char* what;
        const wchar_t* area;
        int tab;
        Paths paths;
        int count;
        // Expected items of tabs A, B and X after the call. The portal tab has no column because
        // its content must be the same in each case.
        Paths aA, aB, bX;
    } cases[] = {
        {"new path", L"a", 1, {L"new"}, 1, {L"a1", L"a2"}, {L"b1", L"new"}, {L"A2", L"x1"}},
        {"from another area", L"a", 1, {L"x1"}, 2, {L"a1", L"a2"}, {L"b1", L"x1"}, {L"A2"}},
        {"already there, copies elsewhere leave", L"a", 0, {L"a2"}, 1, {L"a1", L"a2"}, {L"b1"}, {L"x1"}},
        {"already there alone", L"a", 1, {L"B1"}, 0, {L"a1", L"a2"}, {L"b1"}, {L"A2", L"x1"}},
        {"twice in one call", L"a", 1, {L"n", L"", L"N"}, 1, {L"a1", L"a2"}, {L"b1", L"n"}, {L"A2", L"x1"}},
        {"portal items stay", L"b", 0, {L"p1"}, 1, {L"a1", L"a2"}, {L"b1"}, {L"A2", L"x1", L"p1"}},
        {"into a portal", L"a", 2, {L"new"}, 0, {L"a1", L"a2"}, {L"b1"}, {L"A2", L"x1"}},
        {"bad tab", L"a", 3, {L"new"}, 0, {L"a1", L"a2"}, {L"b1"}, {L"A2", L"x1"}},
        {"negative tab", L"a", -1, {L"new"}, 0, {L"a1", L"a2"}, {L"b1"}, {L"A2", L"x1"}},
        {"unknown area", L"z", 0, {L"new"}, 0, {L"a1", L"a2"}, {L"b1"}, {L"A2", L"x1"}},
    };
    for (const Case& k : cases) {
        Config c = Sample();
        EXPECT_EQ(c.AddItemsToTab(k.area, k.tab, k.paths), k.count) << k.what;
        EXPECT_EQ(c.areas[0].tabs[0].items, k.aA) << k.what;
        EXPECT_EQ(c.areas[0].tabs[1].items, k.aB) << k.what;
        EXPECT_EQ(c.areas[0].tabs[2].items, (Paths{L"p1"})) << k.what;
        EXPECT_EQ(c.areas[1].tabs[0].items, k.bX) << k.what;
    }
}

TEST(ConfigItems, AnotherTabsItemListCanBeGivenAsThePaths) {
    // The paths are the list that the call empties while it walks them.
    Config c = Sample();
    // "A2" leaves tabs A and X and enters B, which makes 3; "x1" leaves X and enters B, which
    // makes 2 more. Walking the live list while removing from it would skip entries.
    EXPECT_EQ(c.AddItemsToTab(L"a", 1, c.areas[1].tabs[0].items), 5);
    EXPECT_EQ(c.areas[0].tabs[0].items, (Paths{L"a1"}));
    EXPECT_EQ(c.areas[0].tabs[1].items, (Paths{L"b1", L"A2", L"x1"}));
    EXPECT_TRUE(c.areas[1].tabs[0].items.empty());
    EXPECT_EQ(c.areas[0].tabs[1].DisplayName(L"a2"), L"Second");
}

TEST(ConfigItems, DisplayNamesTravelWithTheItem) {
    Config c = Sample();
    EXPECT_EQ(c.AddItemsToTab(L"a", 1, {L"a2"}), 3);  // out of tab A and area b, into B
    EXPECT_EQ(c.areas[0].tabs[1].items, (Paths{L"b1", L"a2"}));
    EXPECT_EQ(c.areas[0].tabs[1].DisplayName(L"a2"), L"Second");
    EXPECT_TRUE(c.areas[1].tabs[0].names.empty());

    // A name the arriving tab has already stays.
    Config d = Sample();
    // A name can be set before its item is in the tab. "Mine" is therefore there when "x1"
    // arrives, and it wins over the name the item brings.
    d.areas[0].tabs[1].SetDisplayName(L"x1", L"Mine");
    d.areas[1].tabs[0].SetDisplayName(L"x1", L"Theirs");
    EXPECT_EQ(d.AddItemsToTab(L"a", 1, {L"x1"}), 2);
    EXPECT_EQ(d.areas[0].tabs[1].DisplayName(L"X1"), L"Mine");
}

// Neither area has a tab, so index 0 is valid only if the call creates one. The clock area
// refuses, and must not be left with an empty tab either.
TEST(ConfigItems, FirstTabIsCreatedOnlyForItemsAreas) {
    Config c;
    AreaCfg items;
    items.id = L"i";
    AreaCfg clock;
    clock.id = L"k";
    clock.kind = L"clock";
    c.areas = {items, clock};
    EXPECT_EQ(c.AddItemsToTab(L"i", 0, {L"f"}), 1);
    ASSERT_EQ(c.areas[0].tabs.size(), 1u);
    EXPECT_EQ(c.areas[0].tabs[0].title, L"Tab 1");
    EXPECT_EQ(c.AddItemsToTab(L"k", 0, {L"g"}), 0);
    EXPECT_TRUE(c.areas[1].tabs.empty());
}

TEST(ConfigItems, RestoreTabItemsPutsBackWhatIsNotPlacedElsewhere) {
    Config c = Sample();
    ClearedItems cleared = c.areas[0].TakeTabItems(0);
    cleared.names[L"a1"] = L"One";
    cleared.items.push_back(L"A1");  // a repeat
    cleared.items.push_back(L"");
    ASSERT_TRUE(c.areas[0].tabs[0].items.empty());
    // Meanwhile a2 lives on in area b; a1 goes back, at the front.
    c.areas[0].tabs[0].items = {L"later"};
    // Four entries go in and one comes back: "a1" is restored, "a2" is skipped because area b has
    // "A2", and the repeat "A1" and the empty path are ignored.
    EXPECT_EQ(c.RestoreTabItems(L"a", 0, cleared), 1);
    EXPECT_EQ(c.areas[0].tabs[0].items, (Paths{L"a1", L"later"}));
    EXPECT_EQ(c.areas[0].tabs[0].DisplayName(L"a1"), L"One");

    struct Case {
        const wchar_t* area;
        int tab;
    } refused[] = {{L"a", 2}, {L"a", 5}, {L"a", -1}, {L"zz", 0}};
    for (const Case& k : refused)
        EXPECT_EQ(c.RestoreTabItems(k.area, k.tab, cleared), 0);
}

// The two queries cover different ground. IsItemPlaced looks at the current areas, portals
// included, and a trailing backslash makes a different path. PlacedItemPaths also takes in stored
// profiles but leaves out the portal's "p1"; it returns lower-case paths, so "a2" and "A2" become
// one entry.
TEST(ConfigItems, PlacedPaths) {
    Config c = Sample();
    c.profiles.push_back(korv::Profile{L"profile-2", L"Zwei", {Area(L"s", {Tab(L"S", {L"Stored"})})}, {}});
    EXPECT_TRUE(c.IsItemPlaced(L"A1"));
    EXPECT_TRUE(c.IsItemPlaced(L"p1"));  // portal tabs count here
    EXPECT_FALSE(c.IsItemPlaced(L"Stored"));
    EXPECT_FALSE(c.IsItemPlaced(L"a1\\"));
    const std::set<std::wstring> expected{L"a1", L"a2", L"b1", L"x1", L"stored"};
    EXPECT_EQ(c.PlacedItemPaths(), expected);
}
