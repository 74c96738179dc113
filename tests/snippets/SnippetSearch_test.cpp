// Snippet ranks for queries of one and several words, the display order, and
// the keyword functions behind the keyword filter, as tables.
#include "snippets/SnippetSearch.h"

#include "SnippetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::Snippet;
using snippettest::MakeSnippet;

// Checks the search behind the picker from its smallest step upwards: splitting a query into
// words, scoring one snippet, ranking a list, and splitting, matching, collecting and ordering
// keywords. A score of -1 means no match; 0, 1 and 2 are display ranks, the lowest first.
// RankSnippets returns positions in the list it was given, not snippets, and keeps list order
// within a rank. An optional third argument restricts it to one keyword.
TEST(SnippetSearch, QueriesAreSplitAtBlanksAndTabs) {
    // The words come back in lower case without empty ones between the separators, and # stays on
    // its word, where it later marks a keyword search.
    EXPECT_EQ(korv::SplitSnippetQuery(L"  MFG\tGru\u00df  #Pro "),
              (std::vector<std::wstring>{L"mfg", L"gru\u00df", L"#pro"}));
    // A query of separators alone has no words and so ranks like an empty one.
    EXPECT_TRUE(korv::SplitSnippetQuery(L" \t ").empty());
}

TEST(SnippetSearch, RanksForOneAndSeveralWords) {
    const Snippet mfg =
        MakeSnippet(L"Gru\u00dfformel", L"Mit freundlichen Gr\u00fc\u00dfen", L"", L"mfg", L"Brief, Projekt X");
    // As a favourite this ranks 1 wherever an ordinary snippet would rank 2. "haupt adr" finds one
    // word in the text and the other in the title.
    const Snippet favorite = MakeSnippet(L"Adresse", L"Hauptstra\u00dfe 1", L"Privat", L"", L"Post", true);
    // The last flag marks the snippet protected. "geheim" stands only in its text and gives -1,
    // while "pin" gives 0 because it is the whole shortcut too.
    const Snippet secret = MakeSnippet(L"PIN", L"geheim 1234", L"", L"pin", L"Bank", false, true);
    struct Case {
        const char* name;
        const Snippet& snippet;
        const wchar_t* query;
        int rank;
    };
    const std::vector<Case> cases{
        {"empty query, favourite", favorite, L"", 1},
        {"empty query, other", mfg, L"", 2},
        {"blank query", mfg, L" \t ", 2},
        {"the whole query is the shortcut", mfg, L" MFG ", 0},
        {"shortcut and another word", mfg, L"mfg gru\u00df", 2},
        {"a word in the title", mfg, L"FORMEL", 2},
        {"a word in the text", mfg, L"freundlichen", 2},
        {"a word in the keywords", mfg, L"projekt", 2},
        {"a word in the group", favorite, L"privat", 1},
        {"every word must match", mfg, L"mfg nirgends", -1},
        {"words in different fields", favorite, L"haupt adr", 1},
        {"#keyword prefix", mfg, L"#pro", 2},
        {"#keyword prefix, any case", mfg, L"#PROJEKT", 2},
        {"#keyword is not looked for in the text", mfg, L"#freund", -1},
        {"#keyword must start a keyword", mfg, L"#jekt", -1},
        {"#keyword and a plain word", mfg, L"#projekt x", 2},
        {"a lone # matches any keyword", mfg, L"#", 2},
        {"protected: the text is never searched", secret, L"geheim", -1},
        {"protected: the title is", secret, L"pin", 0},
        {"protected: its keywords are", secret, L"#bank", 2},
        {"a favourite's shortcut ranks 0", MakeSnippet(L"A", L"t", L"", L"xy", L"", true), L"XY", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::SnippetSearchScore(c.snippet, c.query), c.rank) << c.name;

    // A lone # needs at least one keyword.
    EXPECT_EQ(korv::SnippetSearchScore(MakeSnippet(L"A", L"t"), L"#"), -1);
    // A blank entry between commas is no keyword, so # finds nothing to match.
    EXPECT_EQ(korv::SnippetSearchScore(MakeSnippet(L"A", L"t", L"", L"", L" , "), L"#"), -1);
}

TEST(SnippetSearch, ListsRankZeroThenOneThenTwoInListOrder) {
    const std::vector<Snippet> list{
        MakeSnippet(L"Brief 1", L"a"),                       // 0: rank 2
        MakeSnippet(L"Brief 2", L"b", L"", L"", L"", true),  // 1: rank 1
        MakeSnippet(L"Anderes", L"c"),                       // 2: no match
        MakeSnippet(L"Brief", L"d", L"", L"brief"),          // 3: rank 0
        MakeSnippet(L"Brief 3", L"e", L"", L"", L"", true),  // 4: rank 1
        MakeSnippet(L"Noch ein Brief", L"f", L"", L"x"),     // 5: rank 2
    };
    // Rank 0 gives 3, rank 1 gives 1 and 4, rank 2 gives 0 and 5, and entry 2 drops out.
    EXPECT_EQ(korv::RankSnippets(list, L"brief"), (std::vector<size_t>{3, 1, 4, 0, 5}));
    // Without words no shortcut can match, so entry 3 falls back among the others and entry 2
    // appears again.
    EXPECT_EQ(korv::RankSnippets(list, L""), (std::vector<size_t>{1, 4, 0, 2, 3, 5}));
    EXPECT_TRUE(korv::RankSnippets(list, L"nichts").empty());
    EXPECT_TRUE(korv::RankSnippets({}, L"").empty());
}

TEST(SnippetSearch, AKeywordFilterLeavesOnlySnippetsWithThatKeyword) {
    const std::vector<Snippet> list{MakeSnippet(L"A", L"t", L"", L"", L"Post, Brief"),
                                    MakeSnippet(L"B", L"t", L"", L"", L"Projekt"),
                                    MakeSnippet(L"C", L"t", L"", L"", L"brief", true)};
    // The filter is trimmed and compared without case. Entries 0 and 2 carry the keyword, and the
    // favourite 2 comes first.
    EXPECT_EQ(korv::RankSnippets(list, L"", L" BRIEF "), (std::vector<size_t>{2, 0}));
    // Query and filter must both hold: entry 2 has the keyword but no "a" in any field.
    EXPECT_EQ(korv::RankSnippets(list, L"a", L"brief"), (std::vector<size_t>{0}));
    // The filter wants the whole keyword, unlike # in a query, for which a prefix is enough.
    EXPECT_TRUE(korv::RankSnippets(list, L"", L"Bri").empty());
}

TEST(SnippetKeywords, SplitMatchCollectAndOrder) {
    // Blanks, tabs and line ends are trimmed from both ends and empty entries dropped, while inner
    // blanks and the letter case stay.
    EXPECT_EQ(korv::SplitSnippetKeywords(L" Post ,,Brief\t, \r\n,Gro\u00df X "),
              (std::vector<std::wstring>{L"Post", L"Brief", L"Gro\u00df X"}));
    // Split at commas only.
    EXPECT_EQ(korv::SplitSnippetKeywords(L"a;b"), std::vector<std::wstring>{L"a;b"});
    EXPECT_TRUE(korv::SplitSnippetKeywords(L"").empty());

    const Snippet s = MakeSnippet(L"A", L"t", L"", L"", L"Post, Gro\u00df X");
    EXPECT_TRUE(korv::SnippetHasKeyword(s, L" post "));
    EXPECT_TRUE(korv::SnippetHasKeyword(s, L"GRO\u00df x"));
    EXPECT_FALSE(korv::SnippetHasKeyword(s, L"pos"));
    // A blank keyword matches nothing, not even a snippet without keywords.
    EXPECT_FALSE(korv::SnippetHasKeyword(s, L" "));
    EXPECT_FALSE(korv::SnippetHasKeyword(MakeSnippet(L"A", L"t"), L""));

    const std::vector<Snippet> list{MakeSnippet(L"A", L"t", L"", L"", L"post, Zeta, \u00c4rger"),
                                    MakeSnippet(L"B", L"t", L"", L"", L"Post, alpha, Alphabet"),
                                    MakeSnippet(L"C", L"t", L"", L"", L"ZETA, b")};
    // The first form met wins; sorted without regard to case, a prefix first.
    EXPECT_EQ(korv::CollectSnippetKeywords(list),
              (std::vector<std::wstring>{L"alpha", L"Alphabet", L"b", L"post", L"Zeta", L"\u00c4rger"}));
}

TEST(SnippetKeywords, KeywordLessComparesLowerCasedUnits) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool less;
    };
    // Words differing only in case are not less in either direction, as a sort needs for equal
    // items. The underscore (0x5F) lies between Z (0x5A) and a (0x61), so the last row would be
    // true if the letters were compared as they stand; lowered to z (0x7A) it is false.
    const std::vector<Case> cases{
        {L"a", L"B", true},       {L"B", L"a", false},    {L"Post", L"post", false}, {L"post", L"Post", false},
        {L"ab", L"abc", true},    {L"ABC", L"ab", false}, {L"", L"a", true},         {L"z", L"\u00e4", true},
        {L"\u00c4", L"z", false}, {L"_", L"a", true},     {L"Z", L"_", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::KeywordLess(c.a, c.b), c.less) << static_cast<int>(c.a[0]) << " " << static_cast<int>(c.b[0]);
}

}  // namespace
