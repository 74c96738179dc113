// The context menu as data: the entries for each kind and target.
#include "area/AreaMenuModel.h"

#include "core/Texts.h"
#include "fw/FormatText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using korv::AreaMenuFacts;
using korv::MenuEntry;

// "~" before a grayed id, "*" after a ticked one, "|" a separator, "{ }" a
// submenu, "L" the layout looks.
std::string Describe(const std::vector<MenuEntry>& entries) {
    std::string out;
    for (const MenuEntry& e : entries) {
        if (!out.empty()) out += ' ';
        switch (e.type) {
            case MenuEntry::Type::Command:
                out += (e.grayed ? "~" : "") + std::to_string(e.id) + (e.checked ? "*" : "");
                break;
            case MenuEntry::Type::Separator:
                out += '|';
                break;
            case MenuEntry::Type::Submenu:
                // The children go through the same function, so a submenu within a submenu reads
                // "{ { L } 10 }".
                out += "{ " + Describe(e.children) + " }";
                break;
            case MenuEntry::Type::LayoutPresets:
                // The looks are one entry here, while the tests on a real menu find a row for each
                // look.
                out += 'L';
                break;
        }
    }
    return out;
}

// The sections that end the menu for each family of kinds. A portal tab lacks 67; the other kinds
// also lack the icon size submenu 14 to 16 and 17, 11 and 66. The ticked 15 is the default size.
const std::string kItemsArea = "9 75 67 { { L } 10 86 63 { 14 15* 16 } 17 11 | 76 77 } 24 87 66 23 | 13";
const std::string kPortalArea = "9 75 { { L } 10 86 63 { 14 15* 16 } 17 11 | 76 77 } 24 87 66 23 | 13";
const std::string kWidgetArea = "9 75 { { L } 10 86 63 | 76 77 } 24 87 23 | 13";

// Facts for a click on one existing item. The tweak runs last, so it can override these values, as
// the case with three selected does. An empty std::function throws when called, hence the test
// before it.
AreaMenuFacts OnOneItem(std::function<void(AreaMenuFacts&)> tweak = {}) {
    AreaMenuFacts f;
    f.menuTabHasItems = true;
    f.onItem = true;
    f.selectedCount = 1;
    f.itemExists = true;
    if (tweak) tweak(f);
    return f;
}

AreaMenuFacts Kind(const wchar_t* kind, std::function<void(AreaMenuFacts&)> tweak = {}) {
    AreaMenuFacts f;
    f.kind = kind;
    if (tweak) tweak(f);
    return f;
}

// The whole menu is compared as one string, so an extra, lost or misplaced entry fails just as a
// wrong gray or tick does.
TEST(AreaMenuModel, EntriesForEachKindAndTarget) {
    struct Case {
        const char* name;
        AreaMenuFacts facts;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"items area, empty tab, no target", AreaMenuFacts{}, "~88 | 5 6 | " + kItemsArea},
        {"one plain item, all slots",
         OnOneItem([](AreaMenuFacts& f) { f.canMakeRule = f.canSaveAsNote = f.canEditScript = true; }),
         "1 18 19 20 21 2 | 88 | 5 6 | " + kItemsArea},
        {"a missing item", OnOneItem([](AreaMenuFacts& f) {
             // 19 is grayed and 20 is gone although its slot is there: a rule needs an item that
             // exists.
             f.itemExists = false;
             f.canMakeRule = true;
         }),
         "1 18 ~19 2 | 88 | 5 6 | " + kItemsArea},
        {"a script with the edit slot", OnOneItem([](AreaMenuFacts& f) {
             // 68 needs both facts: the plain item above has the slot too and does not get it.
             f.itemScript = true;
             f.canEditScript = true;
         }),
         "1 68 18 19 2 | 88 | 5 6 | " + kItemsArea},
        {"three selected", OnOneItem([](AreaMenuFacts& f) {
             f.selectedCount = 3;
             f.canSaveAsNote = true;
         }),
         "1 21 2 | 88 | 5 6 | " + kItemsArea},
        {"a group without arrangement", OnOneItem([](AreaMenuFacts& f) { f.itemGroup = true; }),
         "1 18 73 2 | 88 | 5 6 | " + kItemsArea},
        {"a group with arrangement", OnOneItem([](AreaMenuFacts& f) {
             // 73 takes the place of 19, and 74 comes with the placements. The rule slot is set
             // but adds no 20 for a group.
             f.itemGroup = true;
             f.groupHasPlacements = true;
             f.canMakeRule = true;
         }),
         "1 18 73 74 2 | 88 | 5 6 | " + kItemsArea},
        {"unsorted, on the desktop", OnOneItem([](AreaMenuFacts& f) {
             // In this portal 65 takes the place of 2, and the tab section offers 3 instead of 88.
             f.activePortal = L"::unsorted";
             f.menuTabHasPortal = true;
             f.selectionOnDesktop = true;
         }),
         "1 18 19 65 | 3 | 5 6 | " + kPortalArea},
        {"unsorted, not all on the desktop", OnOneItem([](AreaMenuFacts& f) {
             f.activePortal = L"::unsorted";
             f.menuTabHasPortal = true;
         }),
         "1 18 19 ~65 | 3 | 5 6 | " + kPortalArea},
        {"recent, forget slot", OnOneItem([](AreaMenuFacts& f) {
             f.activePortal = L"::recent";
             f.menuTabHasPortal = true;
             f.canForgetUsage = true;
         }),
         "1 18 19 72 | 3 69* 70 71 | 5 6 | " + kPortalArea},
        {"frequent, no target",
         Kind(L"items",
              [](AreaMenuFacts& f) {
                  f.activePortal = L"::frequent";
                  f.menuTabHasPortal = true;
              }),
         "3 69 70* 71 | 5 6 | " + kPortalArea},
        {"folder portal",
         Kind(L"items",
              [](AreaMenuFacts& f) {
                  f.activePortal = L"C:\\Ablage";
                  f.menuTabHasPortal = true;
              }),
         "3 4 | 5 6 | " + kPortalArea},
        {"several tabs, look settings set",
         Kind(L"items",
              [](AreaMenuFacts& f) {
                  // Three tabs bring 7 and 8. The colour, image and tint that are set bring 62, 64
                  // and 12, and the other flags show as ticks on 17, 24, 87 and 66. The large size
                  // ticks 16 instead of 15.
                  f.tabCount = 3;
                  f.menuTabHasItems = true;
                  f.hasColor = f.hasBgImage = f.hasTint = f.listView = f.onTop = f.allConfigs = f.hoverReveal = true;
                  f.iconSize = L"large";
              }),
         "88 | 5 6 7 8 | 9 75 67 { { L } 10 62 86 63 64 { 14 15 16* } 17* 11 12 | 76 77 } 24* 87* 66* 23 | 13"},
        {"clock", Kind(L"clock"), kWidgetArea},
        {"stopwatch not running", Kind(L"stopwatch"), "27 ~28 29 | " + kWidgetArea},
        {"stopwatch running", Kind(L"stopwatch", [](AreaMenuFacts& f) { f.stopwatchRunning = true; }),
         "27 28 29 | " + kWidgetArea},
        {"countdown", Kind(L"countdown"), "27 29 | " + kWidgetArea},
        {"countdown until a time", Kind(L"countdown", [](AreaMenuFacts& f) { f.cdMode = L"until"; }), kWidgetArea},
        {"windows", Kind(L"windows"), "89 | " + kWidgetArea},
        {"sysinfo with its tools",
         Kind(L"sysinfo",
              [](AreaMenuFacts& f) { f.hasTaskManager = f.hasResourceMonitor = f.hasSystemInformation = true; }),
         "78 | 79 80 81 | " + kWidgetArea},
        {"sysinfo without tools", Kind(L"sysinfo"), "78 | | " + kWidgetArea},
        {"agenda today, no address", Kind(L"agenda"), "57 58* 59 ~60 | ~61 | " + kWidgetArea},
        {"agenda elsewhere",
         Kind(L"agenda",
              [](AreaMenuFacts& f) {
                  // The month period moves the tick from 58 to 59; with the agenda away from today
                  // and an address set, 60 and 61 are no longer gray.
                  f.calPeriod = L"month";
                  f.agendaShowsToday = false;
                  f.agendaHasAddress = true;
              }),
         "57 58 59* 60 | 61 | " + kWidgetArea},
        {"news, empty list", Kind(L"rss"), "~36 ~31 | 25 | " + kWidgetArea},
        {"news on a read, starred row with a web link",
         Kind(L"rss",
              [](AreaMenuFacts& f) {
                  // A row with none of these extras, as in the next case, keeps 33, 34, 30, 36, 31
                  // and 25.
                  f.rssItemRow = f.rssHttpLink = f.rssRead = f.rssStarred = true;
                  f.rssCanUndoHide = f.rssHasRows = f.rssHasDismissed = f.rssFeedFailed = true;
              }),
         "26 33 34 35 30 37 36 31 32 | 25 38 | " + kWidgetArea},
        {"news on a row without a web link", Kind(L"rss", [](AreaMenuFacts& f) { f.rssItemRow = f.rssHasRows = true; }),
         "33 34 30 36 31 | 25 | " + kWidgetArea},
        {"snippet row, note slot",
         Kind(L"snippets",
              [](AreaMenuFacts& f) {
                  f.snippetRow = true;
                  f.canSaveAsNote = true;
              }),
         "82 83 84 22 85 | " + kWidgetArea},
        {"snippets, header row", Kind(L"snippets"), kWidgetArea},
        {"mirror stopped, no pairs", Kind(L"mirror"), "~56 ~47 ~48 ~49 | ~40 ~41 ~42 ~43 ~46 | " + kWidgetArea},
        {"mirror running on a pair",
         Kind(L"mirror",
              [](AreaMenuFacts& f) {
                  // State 1 grays 40 and frees 41, 42, 43 and 46. The pair row adds a section in
                  // front, and the held deletions add 44 and 45 at the end of the mirror commands.
                  f.mirrorState = 1;
                  f.mirrorNoPairs = false;
                  f.mirrorPairRow = true;
                  f.mirrorHistoryShown = f.mirrorErrorsOnly = f.mirrorHeldDeletions = true;
              }),
         "50 51 52 53 55 54 | 56 47* 48* 49 | ~40 41 42 43 46 44 45 | " + kWidgetArea},
        {"mirror paused, gray pair",
         Kind(L"mirror",
              [](AreaMenuFacts& f) {
                  // State 2 frees 40 and grays 41 and 46. A gray pair keeps 52, 53 and 54 usable
                  // and grays the rest of its section.
                  f.mirrorState = 2;
                  f.mirrorNoPairs = false;
                  f.mirrorPairRow = f.mirrorPairGray = true;
                  f.mirrorDiffShown = true;
              }),
         "~50 ~51 52 53 ~55 54 | 56 47 48 49 | 40 ~41 42 43* ~46 | " + kWidgetArea},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(korv::BuildAreaMenu(c.facts)), c.expected);
    }
}

// Searches depth first and returns the first command with this id, or null. The pointer leads into
// the caller's entries, so these have to live as long as it is used. A submenu is searched through
// its children but is no match itself.
const MenuEntry* Find(const std::vector<MenuEntry>& entries, UINT id) {
    for (const MenuEntry& e : entries) {
        if (e.type == MenuEntry::Type::Command && e.id == id) return &e;
        if (const MenuEntry* inner = Find(e.children, id)) return inner;
    }
    return nullptr;
}

TEST(AreaMenuModel, TextsThatDependOnTheState) {
    // The expected texts are English; the setting outlasts the test, which is why the end sets
    // German.
    korv::SetUiLanguage(L"en");
    struct Case {
        const char* name;
        AreaMenuFacts facts;
        UINT id;
        std::wstring text;
    };
    const std::vector<Case> cases{
        {"remove all, one tab", AreaMenuFacts{}, 88, L"Remove all icons …"},
        {"remove all, several tabs",
         Kind(L"items",
              [](AreaMenuFacts& f) {
                  f.tabCount = 2;
                  f.menuTabTitle = L"Fotos";
              }),
         88, L"Remove all icons from \"Fotos\" …"},
        {"opacity of items areas", AreaMenuFacts{}, 86, L"Transparency of \"Files and folders\" …"},
        {"opacity of the others", Kind(L"clock"), 86, L"Transparency of the other areas …"},
        {"mirror resume", Kind(L"mirror", [](AreaMenuFacts& f) { f.mirrorState = 2; }), 40, L"Resume"},
        {"mirror start", Kind(L"mirror"), 40, L"Start"},
        {"pair resume", Kind(L"mirror", [](AreaMenuFacts& f) { f.mirrorPairRow = f.mirrorPairPaused = true; }), 51,
         L"Resume this pair"},
        {"unread", Kind(L"rss", [](AreaMenuFacts& f) { f.rssItemRow = f.rssRead = true; }), 33, L"Mark as unread"},
        {"favourite", Kind(L"snippets", [](AreaMenuFacts& f) { f.snippetRow = f.snippetFavourite = true; }), 83,
         L"Remove favorite"},
        {"open", OnOneItem(), 1, L"Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a variable because e points into it; a temporary would be gone before the text
        // is read.
        const std::vector<MenuEntry> menu = korv::BuildAreaMenu(c.facts);
        const MenuEntry* e = Find(menu, c.id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text, c.text);
    }
    korv::SetUiLanguage(L"de");
}

// Across, the point is the middle of the cell; down, it is the smaller of the middle and 24 px
// below the top. For the tall cell that is min(100, 74) = 74, for the low one min(55, 74) = 55.
// Without a usable cell it is (24, 26 / 2 = 13) in the title bar.
TEST(KeyboardMenuPoint, NearTheFocusedCellOrTheLeftOfTheTitleBar) {
    const RECT body{0, 26, 300, 400};
    const RECT tall{20, 50, 120, 150};
    const RECT low{20, 50, 120, 60};
    // Its middle, 460, and its top + 24 = 444 both lie under the body's bottom edge at 400, so the
    // title bar point is expected.
    const RECT below{20, 420, 120, 500};
    struct Case {
        const char* name;
        const RECT* cell;
        POINT expected;
    };
    const Case cases[] = {
        {"no focused item", nullptr, {24, 13}},
        {"a tall cell: 24 px below its top", &tall, {70, 74}},
        {"a low cell: its centre", &low, {70, 55}},
        {"a cell outside the body", &below, {24, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT p = korv::KeyboardMenuPoint(c.cell, body, 24, 26);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

}  // namespace
