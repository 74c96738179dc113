// Areas and tabs found by their titles, as rules documents and templates name
// their targets.
#include "ConfigTestHelpers.h"

#include "core/config/Config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using configtest::Area;
using configtest::Tab;
using korv::Config;
using Titles = std::vector<std::wstring>;

namespace {

// Three areas share one title apart from case and surrounding white space. A search for it has to
// pass over index 0 because of its kind and stop at index 1, the first match in list order,
// although index 2 matches too.
Config Titled() {
    Config c;
    c.areas = {Area(L"clock"), Area(L"first"), Area(L"second"), Area(L"other")};
    c.areas[0].title = L"Büro";
    c.areas[0].kind = L"clock";
    c.areas[1].title = L" \tBÜRO\r\n";
    c.areas[2].title = L"büro";
    c.areas[3].title = L"Office";
    return c;
}

TEST(ConfigTitles, ItemsAreaByTrimmedLowerCaseTitle) {
    const Config c = Titled();
    struct Case {
        Titles candidates;
        const wchar_t* id;  // null: none
    } cases[] = {
        {{L"Büro"}, L"first"},  // the clock of that title is no items area
        {{L"  büro  "}, L"first"},
        {{L"office", L"Büro"}, L"other"},     // candidates in order
        {{L"", L"  ", L"OFFICE"}, L"other"},  // empty candidates are skipped
        {{L"Bür"}, nullptr},
        {{L""}, nullptr},
        {{}, nullptr},
    };
    for (const Case& t : cases) {
        const korv::AreaCfg* got = c.FindItemsAreaByTitle(t.candidates);
        if (!t.id) {
            EXPECT_EQ(got, nullptr);
            continue;
        }
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->id, t.id);
    }
    // An area without a title must not match an empty candidate, or a blank target name would pick
    // it.
    Config untitled;
    untitled.areas = {Area(L"x")};
    untitled.areas[0].title = L"";
    EXPECT_EQ(untitled.FindItemsAreaByTitle({L""}), nullptr);
}

TEST(ConfigTitles, TabByTrimmedLowerCaseTitleSkippingPortals) {
    // Tabs 0 and 1 have the same title once trimmed and lowered, but tab 0 has a portal, so
    // "dokumente" gives 1. "Desktop" exists only as a portal and gives -1. In the last case the
    // order of the candidates beats that of the tabs: "rechnungen" comes first and gives 2,
    // although "Dokumente" would match tab 1.
    korv::AreaCfg a = Area(L"a", {Tab(L"Dokumente", {}, L"C:\\Docs"), Tab(L" DOKUMENTE"), Tab(L"Rechnungen"),
                                  Tab(L"Desktop", {}, L"::unsorted"), Tab(L"")});
    struct Case {
        Titles candidates;
        int tab;
    } cases[] = {
        {{L"dokumente"}, 1},
        {{L"Invoices", L"rechnungen "}, 2},
        {{L"desktop"}, -1},
        {{L""}, -1},
        {{}, -1},
        {{L"rechnungen", L"Dokumente"}, 2},
    };
    for (const Case& t : cases)
        EXPECT_EQ(a.FindTabByTitle(t.candidates), t.tab);
    EXPECT_EQ(Area(L"empty").FindTabByTitle({L"x"}), -1);
}

}  // namespace
