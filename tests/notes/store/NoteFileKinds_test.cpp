// How the note reader decides per file what its bytes are, what of them the
// store keeps as a version before it writes the file anew, and the text of a
// recovery file read back.
#include "core/FileUtil.h"
#include "fw/ClockSeam.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteHistory.h"
#include "notes/store/NoteRecovery.h"
#include "notes/store/NoteStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::Note;
using korv::NoteStore;
using korvtest::ReadBytes;
using korvtest::WriteBytes;

// Valid sequences are read as UTF-8 and a byte that fits none goes through the code page on its
// own: C3 A4 E2 82 gives U+00E4, then U+00E2 and U+201A from 1252. A leading FF FE or FE FF
// selects UTF-16, where half a unit at the end becomes U+FFFD. A NUL turns into U+2400. The flag
// is true just for empty input and for UTF-8 without stray bytes or NULs, marked or not.
TEST(NoteFileKinds, EachFileIsDecodedByWhatItsBytesAre) {
    // The UTF-16 LE literals are split after the mark because the hex escape would otherwise
    // swallow the letter a. Strings that hold a NUL pass their length.
    const struct {
        const char* name;
        std::string bytes;
        unsigned codePage;
        std::wstring text;
        bool plain;
    } cases[] = {
        {"UTF-8", "K\xc3\xa4se", 1252, L"K\u00e4se", true},
        {"UTF-8 after its mark", "\xef\xbb\xbfK\xc3\xa4se", 1252, L"K\u00e4se", true},
        {"UTF-8 with a NUL", std::string("a\0b", 3), 1252, L"a\u2400b", false},
        {"UTF-16 LE with a pair",
         std::string("\xff\xfe"
                     "a\0=\xd8\x00\xde",
                     8),
         1252, L"a\U0001F600", false},
        {"UTF-16 BE cut in a unit", std::string("\xfe\xff\0a\0", 5), 1252, L"a\uFFFD", false},
        {"UTF-16 LE with a NUL",
         std::string("\xff\xfe"
                     "a\0\0\0",
                     6),
         1252, L"a\u2400", false},
        {"UTF-8 with a stray byte, also behind the mark", "\xef\xbb\xbf\xc3\xa4 \xe4", 1252, L"\u00e4 \u00e4", false},
        {"UTF-8 with a cut sequence at the end", "\xc3\xa4\xe2\x82", 1252, L"\u00e4\u00e2\u201a", false},
        {"the code page alone: no valid sequence", "\xe4\xf6\xfc \x80", 1252, L"\u00e4\u00f6\u00fc \u20ac", false},
        {"another code page", "\xe4\xe6", 1251, L"\u0434\u0436", false},
        {"empty", "", 1252, L"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected flag, so a decoder that leaves it untouched fails
        // the check.
        bool plain = !c.plain;
        EXPECT_EQ(korv::DecodeNoteBytes(c.bytes, c.codePage, plain), c.text);
        EXPECT_EQ(plain, c.plain);
    }
}

namespace {

// Runs a real store on a folder in a temporary directory, with helpers that act as another program
// and look at the kept versions from outside the store.
class NoteFileKindsStore : public ::testing::Test {
protected:
    std::wstring Folder() const { return m_dir / L"area1"; }
    std::wstring Path(const std::wstring& id) const { return Folder() + L"\\" + id + L".md"; }
    // Lists through a separate history on the same folder, so the answer comes from the files and
    // not from the store's state.
    std::vector<korv::NoteVersion> Versions(const std::wstring& id) const {
        korv::NoteHistory history;
        history.Configure(korv::VersionsFolderOf(Folder()), 20, 0);
        Note n;
        n.id = id;
        return history.List(n);
    }
    // Another program's write: a later last-write time than the store's.
    void WriteElsewhere(const std::wstring& id, const std::string& bytes) {
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(WriteBytes(Path(id), bytes));
        HANDLE f = CreateFileW(Path(id).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        // FILETIME counts in steps of 100 ns, so this is five seconds ahead and differs from the
        // store's own write even if both fall into one clock tick.
        const uint64_t later = korv::NowFileTime() + 50000000;
        const FILETIME t{static_cast<DWORD>(later), static_cast<DWORD>(later >> 32)};
        SetFileTime(f, nullptr, nullptr, &t);
        CloseHandle(f);
    }

    // Declared ahead of the store and so destroyed after it.
    korvtest::TempDir m_dir;
    NoteStore m_store;
};

}  // namespace

// A forced save writes over what another program saved only once that is kept.
TEST_F(NoteFileKindsStore, AForcedSaveKeepsTheFileItOverwritesAsAVersion) {
    ASSERT_TRUE(m_store.Open(Folder()));
    Note n;
    n.id = L"shared";
    n.body = L"mine";
    ASSERT_EQ(m_store.Put(n, false), NoteStore::kSaved);
    const std::string theirs = "---\ntitle: Theirs\n---\ntheirs";
    WriteElsewhere(L"shared", theirs);
    n.body = L"mine, later";
    // The refused save leaves the other program's file in place, where the forced save below finds
    // and keeps it.
    ASSERT_EQ(m_store.Put(n, false), NoteStore::kChangedOnDisk);
    EXPECT_TRUE(Versions(L"shared").empty()) << "an unforced save keeps nothing";
    ASSERT_EQ(m_store.Put(n, true), NoteStore::kSaved);
    const auto versions = Versions(L"shared");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(ReadBytes(versions[0].path), theirs);
    // Saves after that keep nothing more.
    n.body = L"mine, once more";
    // The file now holds the store's own last write, so even force finds nothing foreign to keep.
    ASSERT_EQ(m_store.Put(n, true), NoteStore::kSaved);
    EXPECT_EQ(Versions(L"shared").size(), 1u);

    // Where it cannot be kept, the other program's file stays.
    WriteElsewhere(L"shared", theirs);
    // A plain file under the folder's name makes the folder impossible to create; the tree has to
    // go first to free the name.
    korvtest::RemoveTree(korv::VersionsFolderOf(Folder()));
    ASSERT_TRUE(WriteBytes(korv::VersionsFolderOf(Folder()), "x"));
    EXPECT_EQ(m_store.Put(n, true), NoteStore::kWriteFailed);
    EXPECT_EQ(ReadBytes(Path(L"shared")), theirs);
}

// The head is a title line, a tag line and an empty line, so a body that itself starts with a line
// end must keep it on the way back.
TEST(NoteFileKinds, ARecoveryFileGivesBackTitleTagsAndBody) {
    const struct {
        const char* name;
        Note note;
    } cases[] = {
        {"all three",
         [] {
             Note n;
             n.title = L"Plan";
             n.tags = {L"a", L"b c"};
             n.body = L"first\n\nsecond\n";
             return n;
         }()},
        {"nothing but a body",
         [] {
             Note n;
             n.body = L"\nstarts with a line end";
             return n;
         }()},
        {"nothing at all", Note{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Note back;
        ASSERT_TRUE(korv::ParseNoteRecoveryText(korv::NoteRecoveryText(c.note), back));
        EXPECT_EQ(back.title, c.note.title);
        EXPECT_EQ(back.tags, c.note.tags);
        EXPECT_EQ(back.body, c.note.body);
    }
    // An editor may have saved it with CR LF.
    Note back;
    ASSERT_TRUE(korv::ParseNoteRecoveryText(L"T\r\nx\r\n\r\nbody\r\nend", back));
    EXPECT_EQ(back.body, L"body\nend");
    // A text that ends within the head, or whose third line is not empty, is refused rather than
    // read as a partial note.
    for (const wchar_t* text : {L"", L"only a title", L"title\ntags", L"title\ntags\nno empty line"})
        EXPECT_FALSE(korv::ParseNoteRecoveryText(text, back)) << text;
}

// Versions 100 and 200 go to another root and id where a 200 already exists: 100 moves over, while
// 200 is neither overwritten there nor lost here.
TEST(NoteFileKinds, MovedVersionsLeaveNoneBehindAndTakeNoPlaceAlreadyTaken) {
    korvtest::TempDir dir;
    korv::NoteHistory here;
    here.Configure(korv::VersionsFolderOf(dir / L"a"), 20, 0);
    Note n;
    n.id = L"moving";
    for (int64_t t : {100, 200}) {
        ASSERT_TRUE(korv::EnsureDirectory(here.FolderOf(n)));
        ASSERT_TRUE(WriteBytes(here.FolderOf(n) + L"\\" + std::to_wstring(t) + L".md", "v" + std::to_string(t)));
    }
    const std::wstring there = korv::VersionsFolderOf(dir / L"b");
    ASSERT_TRUE(korv::EnsureDirectory(there + L"\\newid"));
    ASSERT_TRUE(WriteBytes(there + L"\\newid\\200.md", "already there"));
    here.MoveAll(n, there, L"newid");
    EXPECT_EQ(ReadBytes(there + L"\\newid\\100.md"), "v100");
    EXPECT_EQ(ReadBytes(there + L"\\newid\\200.md"), "already there");
    // The one that found its place taken stays with its folder.
    ASSERT_EQ(here.List(n).size(), 1u);
    EXPECT_EQ(here.List(n)[0].timestamp, 200);
}
