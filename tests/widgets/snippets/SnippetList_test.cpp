// The rows of a snippets area as tables: favourites first and again at their
// place, ungrouped snippets, sections in order of first appearance, collapsed
// sections, the search view ranked without headers, filters that are cleared,
// the collapsed keys after a toggle and the text a new snippet keeps.
#include "widgets/snippets/SnippetList.h"

#include "core/Texts.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::AreaCfg;
using korv::SnippetListRow;

// One row as text: "H:key:title:count[:c]" for a header, "S:index[:g]" for a snippet.
std::wstring RowText(const SnippetListRow& r) {
    if (r.IsHeader())
        return L"H:" + r.groupKey + L":" + r.title + L":" + std::to_wstring(r.count) + (r.collapsed ? L":c" : L"");
    return L"S:" + std::to_wstring(r.snippet) + (r.inGroup ? L":g" : L"");
}

std::vector<std::wstring> RowsOf(const korv::SnippetList& list) {
    std::vector<std::wstring> rows;
    for (const SnippetListRow& r : list.rows)
        rows.push_back(RowText(r));
    return rows;
}

AreaCfg Area(const std::wstring& text, const std::wstring& collapsed = L"") {
    AreaCfg a;
    a.kind = L"snippets";
    a.snippetText = text;
    a.snippetCollapsed = collapsed;
    return a;
}

// 0 plain, 1 in "Mail" and a favourite, 2 in "Code", 3 plain favourite, 4 in "Mail".
const wchar_t kFive[] =
    L"Eins\neins\n---\n@gruppe: Mail\n@favorit\nZwei\nzwei\n---\n@gruppe: Code\n@stichworte: c, Rust\nDrei\ndrei\n"
    L"---\n@favorit\n@stichworte: rust\nVier\nvier\n---\n@gruppe: Mail\n@kuerzel: fu\nFuenf\nfuenf\n";

TEST(BuildSnippetList, NormalAndCollapsedViews) {
    korvtest::UiLanguage english(L"en");
    struct Case {
        std::wstring collapsed;
        std::vector<std::wstring> rows;
    };
    const Case cases[] = {
        {L"",
         {L"H:\u2605:Favorites:2", L"S:1:g", L"S:3:g", L"S:0", L"S:3", L"H:Mail:Mail:2", L"S:1:g", L"S:4:g",
          L"H:Code:Code:1", L"S:2:g"}},
        {L"\u2605\nCode\n",
         {L"H:\u2605:Favorites:2:c", L"S:0", L"S:3", L"H:Mail:Mail:2", L"S:1:g", L"S:4:g", L"H:Code:Code:1:c"}},
        // Keys are compared exactly, pieces without their line feed too.
        {L"mail\n\nMail",
         {L"H:\u2605:Favorites:2", L"S:1:g", L"S:3:g", L"S:0", L"S:3", L"H:Mail:Mail:2:c", L"H:Code:Code:1", L"S:2:g"}},
    };
    for (const Case& c : cases) {
        std::wstring search, filter;
        EXPECT_EQ(RowsOf(korv::BuildSnippetList(Area(kFive, c.collapsed), search, filter)), c.rows) << c.collapsed;
    }
}

TEST(BuildSnippetList, SearchViewRanksWithoutHeaders) {
    struct Case {
        std::wstring search, filter;
        std::vector<std::wstring> rows;
        std::wstring filterAfter;
    };
    const Case cases[] = {
        // The shortcut first, then favourites, then the rest, each in list order.
        {L"fu", L"", {L"S:4"}, L""},
        {L"e", L"", {L"S:1", L"S:3", L"S:0", L"S:2", L"S:4"}, L""},
        // Blanks are a search: every snippet, ranked.
        {L"  ", L"", {L"S:1", L"S:3", L"S:0", L"S:2", L"S:4"}, L""},
        {L"", L"RUST", {L"S:3", L"S:2"}, L"RUST"},
        {L"drei", L"rust", {L"S:2"}, L"rust"},
    };
    for (const Case& c : cases) {
        std::wstring search = c.search, filter = c.filter;
        EXPECT_EQ(RowsOf(korv::BuildSnippetList(Area(kFive), search, filter)), c.rows) << c.search << "/" << c.filter;
        EXPECT_EQ(filter, c.filterAfter);
        EXPECT_EQ(search, c.search);
    }
}

TEST(BuildSnippetList, AKeywordNoSnippetHasIsDropped) {
    std::wstring search, filter;
    const std::vector<std::wstring> normal = RowsOf(korv::BuildSnippetList(Area(kFive), search, filter));
    filter = L"gone";
    EXPECT_EQ(RowsOf(korv::BuildSnippetList(Area(kFive), search, filter)), normal);
    EXPECT_TRUE(filter.empty());
}

TEST(BuildSnippetList, KeywordsAndAnEmptyArea) {
    std::wstring search = L"x", filter = L"rust";
    korv::SnippetList list = korv::BuildSnippetList(Area(kFive), search, filter);
    EXPECT_EQ(list.keywords, (std::vector<std::wstring>{L"c", L"Rust"}));
    EXPECT_EQ(list.snippets.size(), 5u);
    list = korv::BuildSnippetList(Area(L""), search, filter);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_TRUE(search.empty());
    EXPECT_TRUE(filter.empty());
}

TEST(ToggledCollapsedGroups, AddsAtTheEndAndDropsEmptyPieces) {
    struct Case {
        std::wstring before, key, after;
    };
    const Case cases[] = {
        {L"", L"\u2605", L"\u2605\n"},           {L"\u2605\n", L"\u2605", L""}, {L"A\n\nB\n", L"C", L"A\nB\nC\n"},
        {L"A\n\u2605\nB", L"\u2605", L"A\nB\n"}, {L"a\n", L"A", L"a\nA\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ToggledCollapsedGroups(c.before, c.key), c.after) << c.before << "|" << c.key;
}

TEST(SnippetTextForArea, CutsLinesAndSeparators) {
    struct Case {
        std::wstring in, out;
    };
    const Case cases[] = {
        {L"a  \r\r\nb\t", L"a\nb\t"},
        {L"---\n --- \n----\n---  \r", L"***\n ---\n----\n***"},
        // The reader drops a tab behind "---" too.
        {L"oben\n---\t\nunten", L"oben\n***\nunten"},
        {L"---\t \t\r\n---x", L"***\n---x"},
        {L"\n\n", L"\n\n"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::SnippetTextForArea(c.in), c.out) << c.in;
    const std::wstring big(25000, L'x');
    EXPECT_EQ(korv::SnippetTextForArea(big), std::wstring(20000, L'x'));
}

}  // namespace
