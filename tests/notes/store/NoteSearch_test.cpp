/*
 * Follows a search from raw text to sorted hits. NormalizeForSearch folds case and accents,
 * SplitSearchTerms applies it to the query and BuildNoteSearchDoc to the note, and MatchSearchDoc
 * compares the two and returns a rank. SearchSnippet cuts the piece of text to show. NoteIndex
 * puts these steps together over area folders: IndexFolder has to run before Search can find a
 * note and again after files change, and Prune removes areas that are no longer wanted.
 */
#include "notes/store/NoteSearch.h"

#include "core/FileUtil.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteFrontMatter.h"
#include "notes/store/NoteIndex.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using korv::Note;
using korv::NoteIndex;
using korv::NoteSearchDoc;
using korvtest::TempDir;

namespace {

using Terms = std::vector<std::wstring>;

// The lock and deleted fields keep their defaults; tests that need them set them on the returned
// note.
Note Make(const std::wstring& title, const std::wstring& body, const std::vector<std::wstring>& tags = {},
          int64_t modified = 0) {
    Note n;
    n.title = title;
    n.body = body;
    n.tags = tags;
    n.modified = modified;
    return n;
}

// Writes the file directly, without a store, so the index meets it as a change on disk.
void WriteNote(const std::wstring& folder, const std::wstring& id, const Note& note) {
    ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\" + id + L".md", korv::NoteFrontMatter::Write(note)));
}

// Preserves the order of the hits, so a comparison also checks the ranking.
std::vector<std::wstring> HitIds(const std::vector<korv::NoteSearchHit>& hits) {
    std::vector<std::wstring> ids;
    for (const auto& h : hits)
        ids.push_back(h.areaId + L"/" + h.noteId);
    return ids;
}

}  // namespace

TEST(NoteSearchFold, Table) {
    struct Case {
        std::wstring text;
        std::wstring folded;
    };
    // Folding replaces one character by one character. The sharp s becomes a single s, and the
    // ligatures, which would need two letters, are just put in lower case.
    const Case cases[] = {
        {L"Stra\u00dfe", L"strase"},
        {L"STRASSE", L"strasse"},
        {L"\u00c4RGER", L"arger"},
        {L"\u0152uvre", L"\u0153uvre"},
        {L"\u00c6ble", L"\u00e6ble"},
        {L"\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5\u0100", L"aaaaaaa"},
        {L"\u00c7\u00c8\u00c9\u00ca\u00cb\u00cc\u00cd\u00ce\u00cf\u00d1", L"ceeeeiiiin"},
        {L"\u00d2\u00d3\u00d4\u00d5\u00d6\u00d8\u00d9\u00da\u00db\u00dc\u00dd\u0178", L"oooooouuuuyy"},
        {L"\u0160\u0141\u017d\u0161\u0142\u017e", L"slzslz"},
        {L"\u00f0\u00f7\u00fe\u00d0\u00de", L"\u00f0\u00f7\u00fe\u00f0\u00fe"},
        {L"\U0001F600 Ab", L"\U0001F600 ab"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        const std::wstring folded = korv::NormalizeForSearch(c.text);
        EXPECT_EQ(folded, c.folded) << c.text;
        // With equal lengths, a position in the folded text is the same position in the original,
        // so a hit found in one can be cut from the other.
        EXPECT_EQ(folded.size(), c.text.size());
    }
    // The price of keeping the length: "strase" does not contain "strasse", so this spelling does
    // not find the word.
    EXPECT_EQ(korv::NormalizeForSearch(L"Stra\u00dfe").find(korv::NormalizeForSearch(L"STRASSE")), std::wstring::npos);
}

TEST(NoteSearchTerms, SplitAndJoin) {
    EXPECT_EQ(korv::SplitSearchTerms(L" a\tb\r\n"), (Terms{L"a", L"b"}));
    // Terms come out folded, and duplicates are kept.
    EXPECT_EQ(korv::SplitSearchTerms(L"K\u00fcche  k\u00fcche"), (Terms{L"kuche", L"kuche"}));
    // A no-break space and a vertical tab do not separate terms.
    EXPECT_EQ(korv::SplitSearchTerms(L"a\u00a0b\vc"), (Terms{L"a\u00a0b\vc"}));
    EXPECT_TRUE(korv::SplitSearchTerms(L"").empty());
    EXPECT_TRUE(korv::SplitSearchTerms(L"  \t ").empty());
    EXPECT_EQ(korv::JoinWithSpaces({L"a", L"b c", L"d"}), L"a b c d");
    EXPECT_EQ(korv::JoinWithSpaces({}), L"");
    // Only an empty result skips the blank.
    EXPECT_EQ(korv::JoinWithSpaces({L"", L"x"}), L"x");
    EXPECT_EQ(korv::JoinWithSpaces({L"x", L""}), L"x ");
}

TEST(NoteSearchMatch, Ranks) {
    Note n = Make(L"Einkauf M\u00fcller", L"Milch und Brot", {L"Haushalt", L"Woche"});
    const NoteSearchDoc doc = korv::BuildNoteSearchDoc(n);
    EXPECT_EQ(doc.title, L"einkauf muller");
    EXPECT_EQ(doc.tags, L"haushalt woche");
    struct Case {
        std::wstring query;
        int rank;
    };
    // The rank is the worst place needed: 0 if the title holds all terms, 1 if tags are needed, 2
    // if the body is. One term found nowhere gives -1, as "kaese" does. Terms match inside words,
    // so "ein kauf" ranks 0; for "t w" the title has the t, but the w is first found in "woche",
    // which makes it 1.
    const Case cases[] = {
        {L"einkauf", 0}, {L"MULLER einkauf", 0}, {L"einkauf haushalt", 1},
        {L"woche", 1},   {L"brot haushalt", 2},  {L"brot kaese", -1},
        {L"", -1},       {L"ein kauf", 0},       {L"t w", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::MatchSearchDoc(doc, korv::SplitSearchTerms(c.query)), c.rank) << c.query;
    EXPECT_EQ(korv::MatchSearchDoc(doc, {L""}), 0);  // an empty term is found at 0
    // Without terms nothing matches, so an empty query does not list every note.
    EXPECT_EQ(korv::MatchSearchDoc(doc, {}), -1);

    // A locked note is found by title and tags only.
    n.lock = L"pw";
    // The word stands readable in the body here, which proves that the body is left out because of
    // the lock and not because its text differs.
    n.body = L"S1ZOMQ geheim";
    const NoteSearchDoc locked = korv::BuildNoteSearchDoc(n);
    EXPECT_TRUE(locked.body.empty());
    EXPECT_EQ(korv::MatchSearchDoc(locked, {L"geheim"}), -1);
    EXPECT_EQ(korv::MatchSearchDoc(locked, {L"woche"}), 1);
}

// Terms are found at every position, block edges and the text's end included.
TEST(NoteSearchMatch, FindsTermsAtEveryPosition) {
    // Writing the inner condition as at + 3 <= length avoids length - 3, which would wrap around
    // for lengths 0 to 2 because size_t is unsigned.
    for (size_t length = 0; length <= 40; ++length) {
        for (size_t at = 0; at + 3 <= length; ++at) {
            NoteSearchDoc doc;
            doc.body = std::wstring(length, L'a');
            doc.body.replace(at, 3, L"xyz");
            for (const std::wstring& term :
                 {std::wstring(L"xyz"), std::wstring(L"xy"), std::wstring(L"yz"), std::wstring(L"z"),
                  std::wstring(L"axyz"), std::wstring(L"xyza"), std::wstring(L"yx"), std::wstring(L"xyzz")}) {
                // std::wstring::find serves as the reference. Title and tags are empty, so a hit
                // must have rank 2. "axyz" is absent when at is 0 and "xyza" when the hit ends the
                // text.
                const bool found = doc.body.find(term) != std::wstring::npos;
                EXPECT_EQ(korv::MatchSearchDoc(doc, {term}), found ? 2 : -1) << length << " " << at;
            }
        }
    }
    NoteSearchDoc repeated;
    // Many partial matches of "xyx" come before the real one in the last four characters, so a
    // search that skips too far after a mismatch would miss it. "xzx" would need one character
    // past the end.
    repeated.body = L"xyxyxyxyxyxyxyxyxyxyxyxz";
    EXPECT_EQ(korv::MatchSearchDoc(repeated, {L"xyxz"}), 2);
    EXPECT_EQ(korv::MatchSearchDoc(repeated, {L"xzx"}), -1);
}

TEST(NoteSearchSnippet, Starts) {
    const Terms x = {L"x"};
    // No white space: back to max/2 before the hit.
    std::wstring plain(300, L'a');
    // The hit is at 200 and half of 110 is 55, so the snippet starts at 145. The ellipsis marks
    // the text left out in front and is not counted in the 110.
    plain[200] = L'x';
    EXPECT_EQ(korv::SearchSnippet(plain, x, 110), L"\u2026 " + plain.substr(145, 110));
    // A blank at 160: the word after it.
    std::wstring spaced = plain;
    spaced[160] = L' ';
    EXPECT_EQ(korv::SearchSnippet(spaced, x, 110), L"\u2026 " + spaced.substr(161, 110));
    // Within the first max/4: from the beginning.
    std::wstring early(300, L'b');
    // 110 / 4 is 27 in whole numbers, so this hit lies right on the edge and the snippet still
    // starts at 0, without an ellipsis.
    early[27] = L'x';
    EXPECT_EQ(korv::SearchSnippet(early, x, 110), early.substr(0, 110));
    // No hit, no terms: the beginning.
    EXPECT_EQ(korv::SearchSnippet(L"  eins\n\n\tzwei  ", {L"q"}, 110), L"eins zwei");
    EXPECT_EQ(korv::SearchSnippet(L"eins zwei", {}, 4), L"eins");
    // The earliest term wins; folding finds the hit.
    std::wstring text = std::wstring(100, L'c') + L" Stra\u00dfe " + std::wstring(50, L'd') + L" Ende";
    // "ende" is listed first but lies further back, so the place in the text decides and not the
    // order of the terms. The hit is at 101 and the start at 101 - 10 = 91, which leaves nine c's;
    // the blank directly before the hit does not move the start.
    EXPECT_EQ(korv::SearchSnippet(text, {L"ende", L"strase"}, 20),
              L"\u2026 " + std::wstring(9, L'c') + L" Stra\u00dfe ddd");
    EXPECT_EQ(korv::SearchSnippet(L"", {L"a"}, 110), L"");
}

// A cut never falls between the halves of a surrogate pair.
TEST(NoteSearchSnippet, SurrogatePairsStayWhole) {
    const std::wstring face = L"\U0001F600";
    // The start would land on the second half.
    std::wstring text = std::wstring(100, L'a') + face + std::wstring(54, L'a') + L"x";
    // The face takes positions 100 and 101, and the x is at 156. 156 - 55 = 101 would be the
    // second half, so the start goes back to 100.
    const std::wstring startCut = korv::SearchSnippet(text, {L"x"}, 110);
    EXPECT_EQ(startCut.substr(0, 4), L"\u2026 " + face);
    // The end would land after the first half.
    std::wstring tail = std::wstring(109, L'b') + face + L"b";
    // A cut after 110 characters would keep the first half at 109 and lose the second, so the
    // snippet ends one character earlier.
    const std::wstring endCut = korv::SearchSnippet(tail, {L"b"}, 110);
    EXPECT_EQ(endCut, std::wstring(109, L'b'));
    for (const std::wstring& s : {startCut, endCut})
        for (size_t i = 0; i < s.size(); ++i) {
            if (IS_HIGH_SURROGATE(s[i])) {
                EXPECT_TRUE(i + 1 < s.size() && IS_LOW_SURROGATE(s[i + 1]));
            }
            if (IS_LOW_SURROGATE(s[i])) {
                EXPECT_TRUE(i > 0 && IS_HIGH_SURROGATE(s[i - 1]));
            }
        }
    // A pair that fits whole stays.
    EXPECT_EQ(korv::SearchSnippet(std::wstring(108, L'b') + face + L"b", {L"b"}, 110), std::wstring(108, L'b') + face);
}

TEST(NoteIndexTest, IndexFolderAndSearch) {
    TempDir dir;
    const std::wstring a = dir / L"a";
    const std::wstring b = dir / L"b";
    ASSERT_TRUE(korv::EnsureDirectory(a) && korv::EnsureDirectory(b));
    WriteNote(a, L"t1", Make(L"Plan Garten", L"Rosen schneiden", {}, 10));
    WriteNote(a, L"t2", Make(L"Garten neu", L"", {}, 20));
    WriteNote(a, L"t0", Make(L"Garten alt", L"", {}, 20));
    WriteNote(b, L"g1", Make(L"Sonstiges", L"", {L"Garten"}, 99));
    WriteNote(b, L"g2", Make(L"", L"# \u00dcberschrift\nim Garten gearbeitet", {}, 50));
    Note trashed = Make(L"Garten Papierkorb", L"", {}, 60);
    trashed.deleted = 7;
    WriteNote(b, L"trash", trashed);
    Note locked = Make(L"", L"S1ZOMQ Garten", {L"privat"}, 70);
    locked.lock = L"dpapi";
    WriteNote(b, L"locked", locked);
    // The extension is accepted in capitals. The two files below are ignored: one has an empty id,
    // the other a blank in it.
    ASSERT_TRUE(korvtest::WriteBytes(b + L"\\x.MD", "---\ntitle: Gross\n---\nGarten"));
    ASSERT_TRUE(korvtest::WriteBytes(b + L"\\.md", "Garten"));
    ASSERT_TRUE(korvtest::WriteBytes(b + L"\\a b.md", "Garten"));

    NoteIndex index;
    index.IndexFolder(L"a", a);
    index.IndexFolder(L"b", b);
    // Three notes from a, and g1, g2, locked and x from b; the trashed note has no entry.
    EXPECT_EQ(index.Size(), 7u);
    ASSERT_TRUE(index.Find(L"b", L"x"));
    EXPECT_EQ(index.Find(L"b", L"x")->title, L"Gross");
    EXPECT_FALSE(index.Find(L"b", L"trash"));

    // Rank goes before time: g1 is the newest at 99 but matches by its tag, so it follows the
    // title hits.
    const auto hits = index.Search(L"garten", 300);
    // Title hits first, newer first, then the smaller id; then tags; then body.
    EXPECT_EQ(HitIds(hits), (std::vector<std::wstring>{L"a/t0", L"a/t2", L"a/t1", L"b/g1", L"b/g2", L"b/x"}));
    EXPECT_EQ(hits[0].rank, 0);
    EXPECT_EQ(hits[3].rank, 1);
    EXPECT_EQ(hits[4].rank, 2);
    // The note has no title of its own, so the heading in its first line is shown without the
    // marker. The snippet keeps the marker and turns the line break into a blank.
    EXPECT_EQ(hits[4].title, L"\u00dcberschrift");
    EXPECT_EQ(hits[4].snippet, L"# \u00dcberschrift im Garten gearbeitet");
    EXPECT_EQ(hits[4].path, b + L"\\g2.md");
    EXPECT_EQ(hits[4].modified, 50);
    EXPECT_EQ(hits[5].modified, 0);  // no times in the file
    // The term is in the title alone, so the snippet is the beginning of the body.
    EXPECT_EQ(hits[2].snippet, L"Rosen schneiden");

    EXPECT_EQ(HitIds(index.Search(L"garten", 2)), (std::vector<std::wstring>{L"a/t0", L"a/t2"}));
    // The locked note: by its tags only, with no snippet.
    const auto privat = index.Search(L"privat", 300);
    ASSERT_EQ(privat.size(), 1u);
    EXPECT_EQ(privat[0].noteId, L"locked");
    EXPECT_EQ(privat[0].snippet, L"");
    // The title stays empty and is not made from the body as for g2, since the body of a locked
    // note is not text to show.
    EXPECT_EQ(privat[0].title, L"");
    EXPECT_TRUE(index.Search(L"S1ZOMQ", 300).empty());
    EXPECT_TRUE(index.Search(L"   ", 300).empty());
    EXPECT_TRUE(index.Search(L"", 300).empty());
}

TEST(NoteIndexTest, RefreshReadsOnlyChangedFiles) {
    TempDir dir;
    const std::wstring a = dir / L"a";
    ASSERT_TRUE(korv::EnsureDirectory(a));
    for (int i = 0; i < 6; ++i)
        WriteNote(a, L"n" + std::to_wstring(i), Make(L"Notiz", L"Text " + std::to_wstring(i)));
    int reads = 0;
    // Captures reads by reference; the counter is declared first and so outlives the seam.
    korv::NoteFileReadSeam counting([&](const std::wstring& path, std::wstring& text) {
        ++reads;
        return korv::ReadUtf8File(path, text);
    });
    NoteIndex index;
    index.IndexFolder(L"a", a);
    EXPECT_EQ(reads, 6);
    index.IndexFolder(L"a", a);
    EXPECT_EQ(reads, 6);

    Note changed = Make(L"Notiz", L"neuer Inhalt");
    WriteNote(a, L"n2", changed);
    Note trashed = Make(L"Notiz", L"weg");
    trashed.deleted = 1;
    WriteNote(a, L"n4", trashed);
    ASSERT_TRUE(DeleteFileW((a + L"\\n5.md").c_str()));
    index.IndexFolder(L"a", a);
    // Two more reads, for n2 and n4. The deleted n5 is dropped without one, which leaves 6 - 2 = 4
    // entries.
    EXPECT_EQ(reads, 8);
    EXPECT_EQ(index.Size(), 4u);
    EXPECT_EQ(HitIds(index.Search(L"inhalt", 10)), (std::vector<std::wstring>{L"a/n2"}));
    EXPECT_FALSE(index.Find(L"a", L"n4"));
    // A trashed note is read again at each refresh until its file changes back.
    index.IndexFolder(L"a", a);
    EXPECT_EQ(reads, 9);
}

TEST(NoteIndexTest, UnreadableFilesKeepEntriesAndPruneDropsAreas) {
    TempDir dir;
    const std::wstring a = dir / L"a";
    const std::wstring b = dir / L"b";
    ASSERT_TRUE(korv::EnsureDirectory(a) && korv::EnsureDirectory(b));
    WriteNote(a, L"n", Make(L"alt", L""));
    WriteNote(b, L"m", Make(L"andere", L""));
    NoteIndex index;
    index.IndexFolder(L"a", a);
    index.IndexFolder(L"b", b);
    WriteNote(a, L"n", Make(L"neu", L""));
    WriteNote(a, L"fresh", Make(L"frisch", L""));
    {
        // While reads fail, n keeps its earlier entry; fresh has none to fall back on and stays
        // out of the index.
        korv::NoteFileReadSeam failing([](const std::wstring&, std::wstring&) { return false; });
        index.IndexFolder(L"a", a);
    }
    EXPECT_EQ(index.Find(L"a", L"n")->title, L"alt");
    EXPECT_FALSE(index.Find(L"a", L"fresh"));
    // Both files are unchanged since the failed reads and are still picked up, so a failure must
    // not mark a file as current.
    index.IndexFolder(L"a", a);
    EXPECT_EQ(index.Find(L"a", L"n")->title, L"neu");

    // A folder that cannot be listed empties its area only.
    index.IndexFolder(L"a", dir / L"missing");
    EXPECT_EQ(index.Size(), 1u);
    index.IndexFolder(L"a", a);
    // Prune receives the areas to keep, so b goes and the two notes of a remain.
    index.Prune({L"a"});
    EXPECT_FALSE(index.Find(L"b", L"m"));
    EXPECT_EQ(index.Size(), 2u);
}
