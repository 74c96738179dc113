/*
 * Checks the rules a note record keeps and the text form it is stored in, a block of key lines
 * between two dash lines followed by the body. The record tests cover ids, sort order, the title
 * shown and the cleaning of single values. The read tests feed hand-written text through one
 * helper with a fixed id and default time, and the write tests compare whole texts. The last test
 * joins both directions: what is written must read back as an equal record.
 */
#include "notes/store/NoteFrontMatter.h"

#include "notes/store/Note.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using korv::Note;
using korv::NoteFrontMatter;

namespace {

// Stands in for created and modified when the text gives none; it is not zero, so a default can be
// told from a value read as 0.
constexpr int64_t kDefault = 1700000000;

Note Read(const std::wstring& text) { return NoteFrontMatter::Read(text, L"n1", kDefault); }

// Sets just the fields that decide the order of two notes.
Note Named(const std::wstring& id, int64_t modified, bool pinned = false) {
    Note n;
    n.id = id;
    n.modified = modified;
    n.pinned = pinned;
    return n;
}

}  // namespace

TEST(NoteRecord, DefaultsAreEmpty) {
    const Note n;
    EXPECT_TRUE(n.id.empty() && n.title.empty() && n.body.empty() && n.tags.empty() && n.color.empty());
    EXPECT_TRUE(n.desktop.empty() && n.repeat.empty() && n.lock.empty());
    EXPECT_FALSE(n.pinned || n.archived);
    // The OR of the four times is 0 only if each of them is 0.
    EXPECT_EQ(n.created | n.modified | n.deleted | n.remind, 0);
}

// An id has 1 to 64 characters. ASCII letters, digits, hyphen and underscore pass; a dot, slash,
// blank or umlaut makes it invalid. The store tests use the id as a file name, where a slash would
// lead into another folder.
TEST(NoteRecord, ValidIds) {
    struct Case {
        std::wstring id;
        bool valid;
    };
    const Case cases[] = {
        {L"", false},
        {std::wstring(65, L'a'), false},
        {std::wstring(64, L'a'), true},
        {L"a.b", false},
        {L"\u00e4", false},
        {L"A-z_09", true},
        {L"a b", false},
        {L"x", true},
        {L"a/b", false},
        {L"migriert", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::IsValidNoteId(c.id), c.valid) << c.id.size();
}

// Pinned beats newer, newer beats the id, and a shorter id comes before one it begins. The first
// pair is tried both ways round to show that the pin outweighs the time, 10 against 99.
TEST(NoteRecord, OrderPinnedThenNewerThenId) {
    EXPECT_TRUE(korv::NoteOrder(Named(L"z", 10, true), Named(L"a", 99)));
    EXPECT_FALSE(korv::NoteOrder(Named(L"a", 99), Named(L"z", 10, true)));
    EXPECT_TRUE(korv::NoteOrder(Named(L"z", 99), Named(L"a", 10)));
    EXPECT_TRUE(korv::NoteOrder(Named(L"ab", 5), Named(L"abc", 5)));
    EXPECT_TRUE(korv::NoteOrder(Named(L"abc", 5), Named(L"abd", 5)));
    // Equal notes must compare false, as std::sort needs a strict order.
    EXPECT_FALSE(korv::NoteOrder(Named(L"abc", 5), Named(L"abc", 5)));
    // Ordinal: capitals before small letters.
    EXPECT_TRUE(korv::NoteOrder(Named(L"Z", 5), Named(L"a", 5)));
}

// An own title wins; otherwise the first body line that still has text after its leading blanks, #
// and > is used. A locked note without a title yields an empty string, so its body does not show.
// The maximum counts the ellipsis, so Shopping at 3 becomes two letters and the ellipsis. One
// letter is kept even at 0 or 1, where the result is two characters long.
TEST(NoteRecord, DisplayTitle) {
    struct Case {
        std::wstring title, body, lock;
        unsigned maximum;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"", L"\n  ## Plan \nx", L"", 60, L"Plan"},
        {L"Shopping", L"", L"", 3, L"Sh\u2026"},
        {L"", L"secret", L"pw", 60, L""},
        {L"Mine", L"body", L"pw", 60, L"Mine"},
        {L"", L"> # > Zitat", L"", 60, L"Zitat"},
        {L"", L"\n\t\n#\n", L"", 60, L""},
        {L"abc", L"", L"", 0, L"a\u2026"},
        {L"abc", L"", L"", 1, L"a\u2026"},
        {L"abc", L"", L"", 3, L"abc"},
        {L"", L"erste Zeile\r\nzweite", L"", 60, L"erste Zeile"},
    };
    for (const Case& c : cases) {
        Note n;
        n.title = c.title;
        n.body = c.body;
        n.lock = c.lock;
        EXPECT_EQ(korv::NoteDisplayTitle(n, c.maximum), c.expected) << c.title << "|" << c.body;
    }
}

TEST(NoteRecord, CleaningFunctions) {
    EXPECT_EQ(korv::TrimBlanks(L" \t a b \t\r"), L"a b");
    EXPECT_EQ(korv::TrimBlanks(L"\ra\r"), L"\ra");  // CR only at the end
    // Tab, CR and LF each turn into one blank, hence the two blanks before c; the ends are
    // trimmed.
    EXPECT_EQ(korv::CleanNoteLine(L" a\tb\r\nc "), L"a b  c");
    // Characters other than # and ASCII letters or digits are dropped, but the result is not
    // checked to be a colour: 12 stays 12. The full-width zero below is no ASCII digit and goes
    // too.
    EXPECT_EQ(korv::CleanNoteColor(L"#ff 88;00"), L"#ff8800");
    EXPECT_EQ(korv::CleanNoteColor(L"red"), L"red");
    EXPECT_EQ(korv::CleanNoteColor(L"12"), L"12");
    EXPECT_EQ(korv::CleanNoteColor(L"gr\u00fcn\uff10"), L"grn");
    // CR LF counts as one line end and a lone CR as another, so c is followed by three: its LF,
    // the CR LF and the last CR.
    EXPECT_EQ(korv::NormalizeNewlines(L"a\r\nb\rc\n\r\n\r"), L"a\nb\nc\n\n\n");
    EXPECT_EQ(korv::FormatInt64(-42), L"-42");
    // The smallest value has no positive counterpart in 64 bits, so it cannot be formatted by
    // negating it first.
    EXPECT_EQ(korv::FormatInt64(std::numeric_limits<int64_t>::min()), L"-9223372036854775808");
    // Tags that are empty after cleaning go, and of two that differ only in case the first stays,
    // umlauts included. Commas are removed because they separate the tags in the file: b,c would
    // come back as two.
    const std::vector<std::wstring> tags = {L" a ", L"", L"A", L"b,c", L"\u00c4rger", L"\u00e4rger", L" ,\t", L"x\ty"};
    EXPECT_EQ(korv::CleanNoteTags(tags), (std::vector<std::wstring>{L"a", L"bc", L"\u00c4rger", L"x y"}));
}

// Times before the offset give 0 instead of a negative number, and parts of a second are cut:
// 19999999 steps of 100 ns, just under two seconds, give 1.
TEST(NoteRecord, TimeFromFileTime) {
    EXPECT_EQ(korv::NoteTimeFromFileTime(0), 0);
    EXPECT_EQ(korv::NoteTimeFromFileTime(116444736000000000ULL - 1), 0);
    EXPECT_EQ(korv::NoteTimeFromFileTime(116444736000000000ULL + 19999999), 1);
}

// Only a first line of three dashes and a later closing line make a block; without both, the whole
// text is body. The closer may have blanks or tabs behind it, but no indent and no fourth dash,
// and the first one found ends the block. Keys ignore case, and the value starts after the first
// colon. Leading byte-order marks are dropped only if a block follows them.
TEST(NoteFileRead, Table) {
    struct Case {
        const char* what;
        std::wstring text;
        std::wstring title;
        std::wstring body;
    };
    const Case cases[] = {
        {"no closing line", L"---\ntitle: x\n", L"", L"---\ntitle: x\n"},
        {"last line no closer", L"---\ntitle: x\nmore", L"", L"---\ntitle: x\nmore"},
        {"empty block", L"---\n---\nHello", L"", L"Hello"},
        {"closer is last line", L"---\ntitle: t\n---", L"t", L""},
        {"CR LF", L"---\r\nTitle: A\r\n---\r\nb", L"A", L"b"},
        {"lone CR", L"---\rtitle: A\r---\rb\rc", L"A", L"b\nc"},
        {"no front matter", L"Just text\n---\n", L"", L"Just text\n---\n"},
        {"starts without LF", L"---title: a\n---\n", L"", L"---title: a\n---\n"},
        {"later key wins", L"---\ntitle: a\nTITLE : b\n---\n", L"b", L""},
        {"colon in value", L"---\ntitle:a:b\n---\n", L"a:b", L""},
        {"line without colon", L"---\njunk\ntitle: t\n---\nx", L"t", L"x"},
        {"closer with blank", L"---\ntitle: t\n--- \n---\nx", L"t", L"---\nx"},
        {"closer with blanks and tabs", L"---\ntitle: t\n--- \t \nx", L"t", L"x"},
        {"closer with blanks is last line", L"---\ntitle: t\n---  ", L"t", L""},
        {"longer dash line is no closer", L"---\ntitle: t\n----\nx", L"", L"---\ntitle: t\n----\nx"},
        {"indented dash line is no closer", L"---\ntitle: t\n ---\nx", L"", L"---\ntitle: t\n ---\nx"},
        {"second byte-order mark", L"\uFEFF---\ntitle: t\n---\nx", L"t", L"x"},
        {"more byte-order marks", L"\uFEFF\uFEFF---\r\ntitle: t\r\n--- \r\nx", L"t", L"x"},
        {"mark without front matter stays", L"\uFEFFtext", L"", L"\uFEFFtext"},
        {"only marks", L"\uFEFF\uFEFF", L"", L"\uFEFF\uFEFF"},
    };
    for (const Case& c : cases) {
        const Note n = Read(c.text);
        EXPECT_EQ(n.title, c.title) << c.what;
        EXPECT_EQ(n.body, c.body) << c.what;
        EXPECT_EQ(n.id, L"n1") << c.what;
    }
    // Without a closer the key lines count as body, so both times fall back to the default.
    const Note open = Read(L"---\ntitle: x\n");
    EXPECT_EQ(open.created, kDefault);
    EXPECT_EQ(open.modified, kDefault);
}

// One block with an odd value for nearly every key. Only true, in either case, sets a flag, so yes
// leaves archived off; an unknown key is passed over.
TEST(NoteFileRead, Keys) {
    const Note n = Read(
        L"---\npinned: TRUE\narchived: yes\nremind: -5\ntags: a, ,A, b\ncolor: #ff 88;00\ncreated: abc\n"
        L"modified:  +77x\ndeleted: -3\nrepeat: Daily\nlocked: XYZ\ndesktop:  {d-1} \nunknown: 1\n---\n");
    EXPECT_TRUE(n.pinned);
    EXPECT_FALSE(n.archived);
    // A negative reminder becomes 0, while the negative deletion time below is kept as read.
    EXPECT_EQ(n.remind, 0);
    EXPECT_EQ(n.tags, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(n.color, L"#ff8800");
    EXPECT_EQ(n.created, 0);  // no digits: 0, not the default time
    EXPECT_EQ(n.modified, 77);
    EXPECT_EQ(n.deleted, -3);
    EXPECT_EQ(n.repeat, L"daily");
    EXPECT_EQ(n.lock, L"xyz");
    EXPECT_EQ(n.desktop, L"{d-1}");
}

// Reading skips leading blanks, takes an optional sign and stops at the first character that is no
// digit. Values beyond the range stick to the nearer limit instead of wrapping round, and a sign
// alone gives 0.
TEST(NoteFileRead, NumbersAtThe64BitLimits) {
    struct Case {
        std::wstring value;
        int64_t expected;
    };
    const Case cases[] = {
        {L"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {L"9223372036854775808", std::numeric_limits<int64_t>::max()},
        {L"99999999999999999999999", std::numeric_limits<int64_t>::max()},
        {L"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {L"-9223372036854775809", std::numeric_limits<int64_t>::min()},
        {L"-", 0},
        {L"12 34", 12},
        {L"007", 7},
        {L"\t-1x", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korv::LeadingInt64(c.value), c.expected) << c.value;
        EXPECT_EQ(Read(L"---\nmodified: " + c.value + L"\n---\n").modified, c.expected) << c.value;
    }
}

TEST(NoteFileRead, LongBodyIsCutAndReported) {
    bool cut = false;
    const std::wstring longBody(korv::kNoteBodyMax + 1, L'x');
    Note n = NoteFrontMatter::Read(L"---\n---\n" + longBody, L"n", 0, &cut);
    EXPECT_EQ(n.body.size(), korv::kNoteBodyMax);
    EXPECT_TRUE(cut);
    // The flag is still true from the call before, so the reader has to clear it itself. A body of
    // exactly the maximum is not cut.
    n = NoteFrontMatter::Read(L"---\n---\n" + std::wstring(korv::kNoteBodyMax, L'x'), L"n", 0, &cut);
    EXPECT_EQ(n.body.size(), korv::kNoteBodyMax);
    EXPECT_FALSE(cut);
}

TEST(NoteFileWrite, LinesInOrder) {
    Note n;
    n.title = L"a\tb";
    n.body = L"Text\n";
    n.tags = {L"x", L"y"};
    n.color = L"#123";
    n.pinned = true;
    n.archived = true;
    n.created = 1;
    n.modified = 2;
    n.deleted = 3;
    n.lock = L"pw";
    n.desktop = L"{d}";
    n.remind = 4;
    n.repeat = L"weekly";
    EXPECT_EQ(NoteFrontMatter::Write(n),
              L"---\ntitle: a b\ntags: x, y\ncolor: #123\npinned: true\narchived: true\ncreated: 1\nmodified: 2\n"
              L"deleted: 3\nlocked: pw\ndesktop: {d}\nremind: 4\nrepeat: weekly\n---\nText\n");

    // Title, created and modified are written even when empty or 0. The rest is left out here: a
    // repeat without a reminder, a lock kind the writer does not take, and a deletion time that is
    // not positive.
    Note plain;
    plain.repeat = L"daily";
    plain.lock = L"xyz";
    plain.deleted = -1;
    EXPECT_EQ(NoteFrontMatter::Write(plain), L"---\ntitle: \ncreated: 0\nmodified: 0\n---\n");
}

TEST(NoteFileWrite, ReadBackGivesTheSameRecord) {
    std::vector<Note> notes(4);
    notes[0].id = L"n1";
    notes[1].id = L"n1";
    notes[1].title = L"Titel: mit Doppelpunkt";
    // The body looks like a block of its own; it survives because reading stops at the first
    // closer.
    notes[1].body = L"---\nkein Block\n---\n\u00e4\U0001F600";
    notes[1].tags = {L"Arbeit", L"b c"};
    notes[1].color = L"#ff8800";
    notes[1].pinned = true;
    notes[1].created = -5;
    notes[1].modified = std::numeric_limits<int64_t>::max();
    notes[1].deleted = 12;
    notes[1].remind = 99;
    notes[1].repeat = L"daily";
    notes[1].lock = L"dpapi";
    notes[1].desktop = L"{A-B}";
    notes[2].id = L"n1";
    notes[2].archived = true;
    notes[2].created = std::numeric_limits<int64_t>::min();
    notes[2].body = L"\n\nleading lines";
    notes[3].id = L"n1";
    notes[3].remind = 5;
    notes[3].repeat = L"weekly";
    notes[3].lock = L"pw";
    notes[3].body = std::wstring(korv::kNoteBodyMax, L'z');
    // The default time 7 must not turn up in any record: the first note has created and modified
    // at 0, and these are written out and read back as 0.
    for (const Note& n : notes)
        EXPECT_EQ(NoteFrontMatter::Read(NoteFrontMatter::Write(n), L"n1", 7), n) << n.title;
}
