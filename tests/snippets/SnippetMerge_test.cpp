// Snippet normalisation, duplicate keys and the three merge modes, as tables.
#include "snippets/SnippetMerge.h"

#include "SnippetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::MergeResult;
using korv::Snippet;
using snippettest::MakeSnippet;

// Reduces a list to its titles, in list order, so that a merge row can state both which snippets
// remain and where they stand. Texts are not part of it; which text survives a replacement is
// checked in the later merge tests.
std::vector<std::wstring> Titles(const std::vector<Snippet>& list) {
    std::vector<std::wstring> titles;
    for (const Snippet& s : list)
        titles.push_back(s.title);
    return titles;
}

// Each row is normalised once and compared as a whole snippet, so a row about one field also
// notices side effects on the others. Arguments to MakeSnippet are title, text, group and
// shortcut, in that order.
TEST(SnippetNormalize, CleansEachField) {
    struct Case {
        const char* name;
        Snippet in;
        Snippet out;
    };
    // Sets fields that MakeSnippet is not given here, such as keywords, format and the flags. The
    // snippet comes in by value, so the change touches a copy that is then returned.
    auto with = [](Snippet s, auto change) {
        change(s);
        return s;
    };
    const std::wstring line100(100, L'w');
    // The order of the steps shows in two rows. A title is trimmed first and cut at the line feed
    // second, which leaves the blank in "Gruß ". A title taken from the text is cut first: 59
    // blanks plus "abc" gives 59 blanks and "a" after 60 characters, then trimming leaves "a".
    // Trimming first would give "abc". In the keywords row both comma and semicolon separate,
    // empty entries go, and "B" goes as a repeat of "b".
    const std::vector<Case> cases{
        {"title trimmed and cut at its first line, the blank before stays",
         MakeSnippet(L"  Gru\u00df \nzweite Zeile", L"t"), MakeSnippet(L"Gru\u00df ", L"t")},
        {"carriage returns leave title, text and group", MakeSnippet(L"\rA\r", L"a\r\nb\r\n", L" G\rr "),
         MakeSnippet(L"A", L"a\nb", L"Gr")},
        {"text loses line feeds, blanks and tabs at its end only", MakeSnippet(L"A", L"  \n x \t\n \n\t"),
         MakeSnippet(L"A", L"  \n x")},
        {"title from the text's first line, 60 characters", MakeSnippet(L"", line100 + L"\nmore"),
         MakeSnippet(std::wstring(60, L'w'), line100 + L"\nmore")},
        {"title from the text, trimmed after the cut", MakeSnippet(L" \t", std::wstring(59, L' ') + L"abc\nd"),
         MakeSnippet(L"a", std::wstring(59, L' ') + L"abc\nd")},
        {"the title becomes the text when there is none", MakeSnippet(L"Nur Titel", L" \n"),
         MakeSnippet(L"Nur Titel", L"Nur Titel")},
        {"text cut to 20000 characters", MakeSnippet(L"A", std::wstring(20005, L'x')),
         MakeSnippet(L"A", std::wstring(20000, L'x'))},
        {"shortcut without blanks and control characters", MakeSnippet(L"A", L"t", L"", L" m f\tg\x01\n"),
         MakeSnippet(L"A", L"t", L"", L"mfg")},
        {"keywords normalised", with(MakeSnippet(L"A", L"t"), [](Snippet& s) { s.keywords = L" b;a , B,,c "; }),
         with(MakeSnippet(L"A", L"t"), [](Snippet& s) { s.keywords = L"b, a, c"; })},
        {"format HTML is text", with(MakeSnippet(L"A", L"t"), [](Snippet& s) { s.format = L"HTML"; }),
         MakeSnippet(L"A", L"t")},
        {"format rtf is html", with(MakeSnippet(L"A", L"t"), [](Snippet& s) { s.format = L"rtf"; }),
         with(MakeSnippet(L"A", L"t"), [](Snippet& s) { s.format = L"html"; })},
        {"format html stays", with(MakeSnippet(L"A", L"t"), [](Snippet& s) { s.format = L"html"; }),
         with(MakeSnippet(L"A", L"t"), [](Snippet& s) { s.format = L"html"; })},
        {"only a line that is exactly --- is rewritten", MakeSnippet(L"A", L"---\n ---\n----\nx\n---\n---"),
         MakeSnippet(L"A", L"- - -\n ---\n----\nx\n- - -\n- - -")},
        {"flags stay", with(MakeSnippet(L"A", L"t"), [](Snippet& s) { s.favorite = s.isProtected = true; }),
         with(MakeSnippet(L"A", L"t"), [](Snippet& s) { s.favorite = s.isProtected = true; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const and NormalizeSnippet changes its argument in place, so it works on a
        // copy.
        Snippet s = c.in;
        EXPECT_TRUE(korv::NormalizeSnippet(s));
        EXPECT_EQ(s, c.out);
    }
}

TEST(SnippetNormalize, RefusesSnippetsWithoutTitleAndText) {
    // The third entry has text, but a title would come from the text's first line, which is empty
    // here, so it is refused as well. Text alone is therefore not enough.
    const std::vector<Snippet> refused{MakeSnippet(L"", L""), MakeSnippet(L" \t\r\n", L" \n\t"),
                                       MakeSnippet(L"", L"\nzweite Zeile"), MakeSnippet(L"\n", L"")};
    for (size_t i = 0; i < refused.size(); ++i) {
        Snippet s = refused[i];
        EXPECT_FALSE(korv::NormalizeSnippet(s)) << i;
    }
    std::vector<Snippet> list;
    // A refused snippet must leave the list as it was; the comparison below, which expects exactly
    // one element, would show it otherwise.
    EXPECT_FALSE(korv::AppendImportedSnippet(list, MakeSnippet(L"", L"\nx")));
    // Appending normalises too: the title is trimmed to "A", and since the text is empty the title
    // becomes the text.
    EXPECT_TRUE(korv::AppendImportedSnippet(list, MakeSnippet(L" A ", L"")));
    EXPECT_EQ(list, std::vector<Snippet>{MakeSnippet(L"A", L"A")});
    // Fills the list up to the limit with copies. The next snippet is valid in itself, so its
    // refusal can come from the size alone.
    list.resize(korv::kMaxSnippets, MakeSnippet(L"x", L"x"));
    EXPECT_FALSE(korv::AppendImportedSnippet(list, MakeSnippet(L"B", L"b")));
    EXPECT_EQ(list.size(), korv::kMaxSnippets);
}

TEST(SnippetHelpers, TrimWhitespaceAndParseBool) {
    EXPECT_EQ(korv::TrimWhitespace(L" \t\r\n a b \n\r\t "), L"a b");
    // Vertical tab is not among the characters trimmed. The literal is split because a hex escape
    // takes in every hex digit that follows, and "a" is one: unsplit, it would be read as the
    // single character 0xBA.
    EXPECT_EQ(korv::TrimWhitespace(L"\x0B"
                                   L"a\x0B"),
              L"\x0B"
              L"a\x0B");
    // Case and surrounding whitespace do not matter. The cast makes a failure message show the
    // pointer, not the word.
    for (const wchar_t* yes : {L"1", L"true", L"TRUE", L" Ja ", L"yes", L"X", L"x", L"Wahr", L"\tjA\r\n"})
        EXPECT_TRUE(korv::ParseBool(yes)) << static_cast<const void*>(yes);
    // Anything but an accepted word is false, including the empty string. Inner blanks are not
    // removed, so "j a" is not "ja".
    for (const wchar_t* no : {L"", L"nein", L"0", L"no", L"false", L"2", L"j a", L"xx"})
        EXPECT_FALSE(korv::ParseBool(no)) << static_cast<const void*>(no);
}

TEST(SnippetDuplicates, KeysCountsAndShortcutsElsewhere) {
    // The key is group, line feed and title, all in lower case, and the lowering also covers
    // letters outside ASCII such as Ä.
    EXPECT_EQ(korv::SnippetKey(MakeSnippet(L"Gru\u00df \u00c4", L"t", L"Briefe")), L"briefe\ngru\u00df \u00e4");
    EXPECT_EQ(korv::SnippetKey(MakeSnippet(L"A", L"t")), L"\na");
    // The line feed keeps group and title apart.
    EXPECT_NE(korv::SnippetKey(MakeSnippet(L"b", L"t", L"a")), korv::SnippetKey(MakeSnippet(L"", L"t", L"ab")));

    // Positions matter to the shortcut checks below: the one snippet with a shortcut is at index
    // 2.
    const std::vector<Snippet> existing{MakeSnippet(L"Gru\u00df", L"1", L"Briefe"), MakeSnippet(L"Adresse", L"2"),
                                        MakeSnippet(L"MFG", L"3", L"", L"mfg")};
    struct Case {
        const char* name;
        std::vector<Snippet> imported;
        int count;
    };
    const std::vector<Case> cases{
        {"none", {MakeSnippet(L"Neu", L"x")}, 0},
        {"any case", {MakeSnippet(L"GRU\u00df", L"x", L"briefe"), MakeSnippet(L"adresse", L"y")}, 2},
        {"another group is none", {MakeSnippet(L"Gru\u00df", L"x"), MakeSnippet(L"Adresse", L"y", L"Briefe")}, 0},
        // Imported snippets are not compared with each other.
        {"twice the same new key", {MakeSnippet(L"Neu", L"x"), MakeSnippet(L"neu", L"y")}, 0},
        {"twice an existing key", {MakeSnippet(L"Adresse", L"x"), MakeSnippet(L"ADRESSE", L"y")}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::CountDuplicateSnippets(existing, c.imported), c.count) << c.name;

    // The last argument is the index to leave out of the search, and -1 leaves out none. Index 2
    // owns "mfg", so with 2 it does not collide with itself, while with 0 it does.
    EXPECT_TRUE(korv::ShortcutUsedElsewhere(existing, L"MfG", -1));
    EXPECT_FALSE(korv::ShortcutUsedElsewhere(existing, L"MfG", 2));
    EXPECT_TRUE(korv::ShortcutUsedElsewhere(existing, L"mfg", 0));
    // Two of the existing snippets have an empty shortcut, yet an empty one does not count as
    // used.
    EXPECT_FALSE(korv::ShortcutUsedElsewhere(existing, L"", -1));
    EXPECT_FALSE(korv::ShortcutUsedElsewhere(existing, L"mf", -1));
}

// One merge per row: the list before, the imported list, the mode, the list
// after (titles) and the counts.
TEST(SnippetMerge, EachModeWithItsCounts) {
    struct Case {
        const char* name;
        std::vector<Snippet> list;
        std::vector<Snippet> imported;
        int mode;
        std::vector<std::wstring> titles;
        // The counts are added, replaced, skipped and renamed, in that order. A renamed snippet
        // also lengthens the list but is not counted as added.
        MergeResult result;
    };
    const Snippet gruss = MakeSnippet(L"Gru\u00df", L"alt", L"Briefe");
    // Numbering starts at 2 and goes on until the title is free: with "Gruß" and "Gruß (2)"
    // present, the new one becomes "Gruß (3)". The imported spelling is kept, as in "NEU (2)".
    const std::vector<Case> cases{
        {"skip",
         {gruss},
         {MakeSnippet(L"gru\u00df", L"neu", L"briefe"), MakeSnippet(L"Neu", L"x")},
         korv::kMergeSkipDuplicates,
         {L"Gru\u00df", L"Neu"},
         {1, 0, 1, 0}},
        {"unknown mode skips",
         {gruss},
         {MakeSnippet(L"Gru\u00df", L"neu", L"Briefe")},
         7,
         {L"Gru\u00df"},
         {0, 0, 1, 0}},
        {"replace keeps the place",
         {MakeSnippet(L"A", L"a"), gruss, MakeSnippet(L"Z", L"z")},
         {MakeSnippet(L"GRU\u00df", L"neu", L"Briefe")},
         korv::kMergeReplaceExisting,
         {L"A", L"GRU\u00df", L"Z"},
         {0, 1, 0, 0}},
        {"keep both numbers the title",
         {gruss, MakeSnippet(L"Gru\u00df (2)", L"b", L"Briefe")},
         {MakeSnippet(L"Gru\u00df", L"neu", L"Briefe")},
         korv::kMergeKeepBoth,
         {L"Gru\u00df", L"Gru\u00df (2)", L"Gru\u00df (3)"},
         {0, 0, 0, 1}},
        {"the same title in another group is no duplicate",
         {gruss},
         {MakeSnippet(L"Gru\u00df", L"neu", L"Privat")},
         korv::kMergeKeepBoth,
         {L"Gru\u00df", L"Gru\u00df"},
         {1, 0, 0, 0}},
        // CountDuplicateSnippets sees neither, but the second meets the first.
        {"two imported with one key, skip",
         {},
         {MakeSnippet(L"Neu", L"1"), MakeSnippet(L"NEU", L"2")},
         korv::kMergeSkipDuplicates,
         {L"Neu"},
         {1, 0, 1, 0}},
        {"two imported with one key, replace",
         {},
         {MakeSnippet(L"Neu", L"1"), MakeSnippet(L"NEU", L"2")},
         korv::kMergeReplaceExisting,
         {L"NEU"},
         {1, 1, 0, 0}},
        {"two imported with one key, keep both",
         {},
         {MakeSnippet(L"Neu", L"1"), MakeSnippet(L"NEU", L"2")},
         korv::kMergeKeepBoth,
         {L"Neu", L"NEU (2)"},
         {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The merge changes the list in place, so each row starts from its own copy.
        std::vector<Snippet> list = c.list;
        EXPECT_EQ(korv::MergeImportedSnippets(list, c.imported, c.mode), c.result);
        EXPECT_EQ(Titles(list), c.titles);
    }
}

// The two snippets share a key, since group and title differ only in case, but differ in the other
// fields. Nothing of the old one may remain, not even its favorite flag or the old spelling of its
// group.
TEST(SnippetMerge, ReplaceTakesEveryFieldOfTheImportedOne) {
    Snippet old = MakeSnippet(L"Gru\u00df", L"alt", L"Briefe", L"gr");
    old.keywords = L"alt";
    old.favorite = true;
    Snippet imported = MakeSnippet(L"gru\u00df", L"neu", L"BRIEFE", L"g2");
    imported.keywords = L"neu";
    imported.format = L"html";
    imported.isProtected = true;
    std::vector<Snippet> list{old};
    korv::MergeImportedSnippets(list, {imported}, korv::kMergeReplaceExisting);
    EXPECT_EQ(list, std::vector<Snippet>{imported});
}

TEST(SnippetMerge, ShortcutsInUseAreDropped) {
    // Two entries, so an added or renamed snippet lands at index 2, while a replacement of "A"
    // stays at index 0.
    const std::vector<Snippet> before{MakeSnippet(L"A", L"a", L"", L"mfg"), MakeSnippet(L"B", L"b", L"", L"adr")};
    struct Case {
        const char* name;
        Snippet imported;
        int mode;
        std::wstring shortcut;  // of the snippet the import left at `at`
        size_t at;
    };
    // Shortcuts are compared without regard to case. A replacement is not measured against the
    // entry it replaces, so "MFG" survives at index 0, but "ADR" collides with "B" and is emptied.
    // With keep both the old "A" remains and still holds "mfg", so the renamed copy loses it.
    const std::vector<Case> cases{
        {"added without the shortcut another one has", MakeSnippet(L"C", L"c", L"", L"MFG"), korv::kMergeSkipDuplicates,
         L"", 2},
        {"added with a free shortcut", MakeSnippet(L"C", L"c", L"", L"neu"), korv::kMergeSkipDuplicates, L"neu", 2},
        {"a replacement keeps its own shortcut", MakeSnippet(L"a", L"x", L"", L"MFG"), korv::kMergeReplaceExisting,
         L"MFG", 0},
        {"a replacement loses another one's shortcut", MakeSnippet(L"a", L"x", L"", L"ADR"),
         korv::kMergeReplaceExisting, L"", 0},
        {"a renamed one loses a used shortcut", MakeSnippet(L"A", L"x", L"", L"mfg"), korv::kMergeKeepBoth, L"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Snippet> list = before;
        korv::MergeImportedSnippets(list, {c.imported}, c.mode);
        // Guards the index below: ASSERT leaves the test at once, where EXPECT would go on and
        // read past the end.
        ASSERT_GT(list.size(), c.at);
        EXPECT_EQ(list[c.at].shortcut, c.shortcut);
    }
}

TEST(SnippetMerge, AFullListTakesReplacementsOnly) {
    std::vector<Snippet> full;
    // The number in each title equals its index, so the checks on list[999] and list[5] find the
    // entries that "s999" and "S5" replace.
    for (size_t i = 0; i < korv::kMaxSnippets; ++i)
        full.push_back(MakeSnippet(L"S" + std::to_wstring(i), L"t"));
    const std::vector<Snippet> imported{MakeSnippet(L"s999", L"neu"), MakeSnippet(L"Neu", L"x"),
                                        MakeSnippet(L"S5", L"y")};

    std::vector<Snippet> list = full;
    // Two replacements need no room; "Neu" does, and is counted as skipped. The parentheses keep
    // the macro from splitting its arguments at the commas within the braces.
    EXPECT_EQ(korv::MergeImportedSnippets(list, imported, korv::kMergeReplaceExisting), (MergeResult{0, 2, 1, 0}));
    EXPECT_EQ(list.size(), korv::kMaxSnippets);
    EXPECT_EQ(list[999].text, L"neu");
    EXPECT_EQ(list[5].text, L"y");

    list = full;
    // Keeping both turns the two duplicates into additions as well, so all three are skipped and
    // the list stays as it was.
    EXPECT_EQ(korv::MergeImportedSnippets(list, imported, korv::kMergeKeepBoth), (MergeResult{0, 0, 3, 0}));
    EXPECT_EQ(list, full);

    // One place left: the first addition takes it.
    list.assign(full.begin(), full.end() - 1);
    // "s5" matches "S5", is renamed to "s5 (2)" and fills the last place, which leaves "Neu"
    // skipped: one skipped, one renamed.
    EXPECT_EQ(
        korv::MergeImportedSnippets(list, {MakeSnippet(L"s5", L"y"), MakeSnippet(L"Neu", L"x")}, korv::kMergeKeepBoth),
        (MergeResult{0, 0, 1, 1}));
    EXPECT_EQ(list.back().title, L"s5 (2)");
}

}  // namespace
