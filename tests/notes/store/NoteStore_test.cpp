/*
 * Checks a note store that keeps notes as .md files in one folder and holds entries for them in
 * memory. The tests share a fixture with a temporary folder, a clock moved by hand and a store not
 * yet opened; where the load itself is under test, the files are placed before the store is
 * opened. Results are judged by the returned code, the entry held and the bytes on disk. A
 * recurring rule is that the store knows the file as it last read or wrote it, and refuses to
 * replace or remove one that has changed since unless forced.
 */
#include "notes/store/NoteStore.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"
#include "fw/UniqueHandle.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteFrontMatter.h"
#include "notes/store/NoteHistory.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

using korv::Note;
using korv::NoteStore;
using korvtest::FileExists;
using korvtest::ReadBytes;
using korvtest::TempDir;
using korvtest::WriteBytes;

namespace {

// Seconds since 1970. The value also stands as text in the file contents expected below, so both
// must change together.
constexpr int64_t kNow = 1750000000;
constexpr int64_t kDay = 86400;

// A Windows file time counts steps of 100 ns from 1601, so seconds are scaled by 10,000,000 and
// shifted by the distance from 1601 to 1970. For kNow this gives 17500000000000000 +
// 116444736000000000 = 133944736000000000.
uint64_t FileTimeOfSeconds(int64_t seconds) {
    return static_cast<uint64_t>(seconds) * 10000000 + 116444736000000000ULL;
}

// The store's clock stands at `now` while the object lives.
class FixedClock {
public:
    // The lambda keeps a reference and not a value, so a test that adds 60 to the variable moves
    // the store's clock at once. The variable has to outlive this object.
    explicit FixedClock(const int64_t& now) : m_seam({}, [&now] { return FileTimeOfSeconds(now); }) {}

private:
    fw::ClockSeam m_seam;
};

// Another program rewrites the file: the note writer beside the test program.
bool RewriteFromOtherProcess(const std::wstring& path, const std::wstring& text) {
    std::wstring self(MAX_PATH, L'\0');
    // GetModuleFileNameW returns the number of characters written; cutting the buffer to it keeps
    // the padding zeros out of the helper's path.
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    const std::wstring helper = self.substr(0, self.find_last_of(L'\\')) + L"\\korv_note_writer.exe";
    // The quotes make path and text arrive as one argument each, blanks and line breaks included.
    // A quote inside the text would end the argument early, so callers pass none.
    std::wstring cmd = L"\"" + helper + L"\" \"" + path + L"\" \"" + text + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line it is given, which is why cmd is a modifiable
    // string handed over by data().
    if (!CreateProcessW(helper.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    fw::UniqueHandle process(pi.hProcess);
    fw::UniqueHandle thread(pi.hThread);
    // The tests look at the file right after this call, so the rewrite has to be over before it
    // returns. Running past the limit counts as a failure.
    if (WaitForSingleObject(process.Get(), korvtest::kWaitLimitMs) != WAIT_OBJECT_0) return false;
    // Starts as a failure value; the helper has to end with 0 for the rewrite to count.
    DWORD code = 1;
    return GetExitCodeProcess(process.Get(), &code) && code == 0;
}

class NoteStoreTest : public ::testing::Test {
protected:
    // A subfolder that does not exist at first, so Open has to create it. Tests that place files
    // before opening create it themselves with EnsureDirectory.
    std::wstring Folder() const { return m_dir / L"area1"; }
    std::wstring Path(const std::wstring& id) const { return Folder() + L"\\" + id + L".md"; }
    // ASSERT_TRUE leaves the function it stands in, so it needs one that returns void. Saved
    // returns a record and has to use EXPECT_EQ instead.
    void OpenStore() { ASSERT_TRUE(m_store.Open(Folder())); }
    // Saves a note without an id. Put writes the drawn id and the times into n, so the returned
    // record matches the store's entry and can be edited and saved again.
    Note Saved(const std::wstring& body) {
        Note n;
        n.body = body;
        EXPECT_EQ(m_store.Put(n, false), NoteStore::kSaved);
        return n;
    }

    TempDir m_dir;
    int64_t m_now = kNow;
    // Has to follow m_now, which it refers to, and precede the store. Members are destroyed in
    // reverse order, so the store goes first, then its clock, then the time the clock reads.
    FixedClock m_clock{m_now};
    NoteStore m_store;
};

}  // namespace

// A folder may be given with any mix of trailing slashes, yet paths built from it carry exactly
// one separator before the file name.
TEST_F(NoteStoreTest, OpenCreatesTheFolderAndTrimsSeparators) {
    ASSERT_TRUE(m_store.Open(Folder() + L"\\/\\"));
    EXPECT_EQ(m_store.Folder(), Folder());
    EXPECT_TRUE(korv::PathExists(Folder()));
    EXPECT_TRUE(m_store.List(false).empty());
    EXPECT_EQ(m_store.PathOf(L"abc"), Folder() + L"\\abc.md");

    NoteStore single;
    // Trimming stops at the last separator: a lone backslash names the root of the drive and would
    // otherwise become an empty path. Whether this Open succeeds does not matter here.
    single.Open(L"\\");
    EXPECT_EQ(single.Folder(), L"\\");
}

// A plain file stands where the folder should be, so it can be neither created nor listed. The
// entry from the first folder has to survive both the refused Open and the Load after it.
TEST_F(NoteStoreTest, UnusableFolderKeepsEarlierEntries) {
    OpenStore();
    Saved(L"eins");
    ASSERT_TRUE(WriteBytes(m_dir / L"file", "x"));
    EXPECT_FALSE(m_store.Open(m_dir / L"file"));
    EXPECT_EQ(m_store.List(false).size(), 1u);
    // A listing that fails leaves the notes as they were too.
    EXPECT_FALSE(m_store.Load());
    EXPECT_EQ(m_store.List(false).size(), 1u);
}

TEST_F(NoteStoreTest, LoadTakesOnlyNoteFiles) {
    ASSERT_TRUE(korv::EnsureDirectory(Folder()));
    const std::string text = "---\ntitle: T\nmodified: 5\n---\nbody";
    // Two of these are notes: "a.md" and "B.MD", whose extension matches in either case. The
    // others fail through a blank or an umlaut in the id, a different extension, an empty id, or
    // no extension at all.
    for (const wchar_t* name : {L"a.md", L"A b.md", L"x.txt", L"\u00e4.md", L"B.MD", L".md", L"ab"})
        ASSERT_TRUE(WriteBytes(Folder() + L"\\" + name, text)) << name;
    // The name fits, but it belongs to a folder, so it must not become a note.
    ASSERT_TRUE(CreateDirectoryW((Folder() + L"\\c.md").c_str(), nullptr));
    OpenStore();
    std::vector<std::wstring> ids;
    for (const Note& n : m_store.List(false))
        ids.push_back(n.id);
    std::sort(ids.begin(), ids.end());
    // Capital letters sort before small ones by character code, hence B before a.
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"B", L"a"}));
    EXPECT_EQ(m_store.Get(L"a")->title, L"T");
    EXPECT_EQ(m_store.Get(L"a")->body, L"body");
    EXPECT_FALSE(m_store.Get(L"c"));
}

// Without front matter there is neither a created nor a modified line, so both fall back to the
// write time of the file. It is read before the store opens, and the load must not alter it.
TEST_F(NoteStoreTest, TimesMissingFromTheFileComeFromItsLastWrite) {
    ASSERT_TRUE(korv::EnsureDirectory(Folder()));
    ASSERT_TRUE(WriteBytes(Path(L"plain"), "no front matter"));
    uint64_t written = 0;
    ASSERT_TRUE(korv::NoteFileTime(Path(L"plain"), written));
    OpenStore();
    EXPECT_EQ(m_store.Get(L"plain")->created, korv::NoteTimeFromFileTime(written));
    EXPECT_EQ(m_store.Get(L"plain")->modified, korv::NoteTimeFromFileTime(written));
}

// Put hands its changes back through the record: the title loses its outer blanks, CR LF becomes
// LF, and id and times are filled in. The file lists just the fields that are set, so tags, color
// and the like leave no line.
TEST_F(NoteStoreTest, NewNoteGetsAFreshIdAndTimes) {
    OpenStore();
    Note n;
    n.title = L"  Neu\t";
    n.body = L"a\r\nb";
    ASSERT_EQ(m_store.Put(n, false), NoteStore::kSaved);
    EXPECT_EQ(n.id.size(), korv::kNoteIdLength);
    EXPECT_TRUE(std::all_of(n.id.begin(), n.id.end(),
                            [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'); }));
    EXPECT_EQ(n.created, kNow);
    EXPECT_EQ(n.modified, kNow);
    EXPECT_EQ(n.title, L"Neu");
    EXPECT_EQ(n.body, L"a\nb");
    EXPECT_EQ(ReadBytes(Path(n.id)), "---\ntitle: Neu\ncreated: 1750000000\nmodified: 1750000000\n---\na\nb");
    // The entry held in memory equals the record handed back, field by field.
    EXPECT_EQ(*m_store.Get(n.id), n);

    // A later edit keeps created and stamps modified.
    m_now += 60;
    n.body = L"c";
    ASSERT_EQ(m_store.Put(n, false), NoteStore::kSaved);
    EXPECT_EQ(n.created, kNow);
    EXPECT_EQ(n.modified, kNow + 60);
}

// Feeds the store a fixed queue of ids to show when it draws again: for an id it already holds,
// and for one whose file exists on disk although the store never loaded it.
TEST_F(NoteStoreTest, NewIdsSkipHeldNotesAndExistingFiles) {
    OpenStore();
    std::deque<std::wstring> draws = {L"aaaaaaaaaaaa"};
    // The lambda refers to draws, so a later assignment to the queue changes what the store draws
    // next. The front is copied before it is popped, as popping destroys it.
    korv::NoteIdSeam seam([&] {
        std::wstring id = draws.front();
        draws.pop_front();
        return id;
    });
    const Note held = Saved(L"held");
    EXPECT_EQ(held.id, L"aaaaaaaaaaaa");
    ASSERT_TRUE(WriteBytes(Path(L"bbbbbbbbbbbb"), "a file the store never read"));
    draws = {L"aaaaaaaaaaaa", L"bbbbbbbbbbbb", L"cccccccccccc"};
    const Note fresh = Saved(L"fresh");
    EXPECT_EQ(fresh.id, L"cccccccccccc");
    // An empty queue proves that all three ids were drawn: the first is held, the second has a
    // file, the third is free.
    EXPECT_TRUE(draws.empty());
    // A folder of that name does not hold the id (the write then fails).
    ASSERT_TRUE(CreateDirectoryW(Path(L"dddddddddddd").c_str(), nullptr));
    draws = {L"dddddddddddd"};
    Note blocked;
    EXPECT_EQ(m_store.Put(blocked, false), NoteStore::kWriteFailed);
    EXPECT_TRUE(draws.empty());
}

// Uses the real generator, with no seam in place. After sorting, equal ids would be neighbours,
// and unique would then return something before the end.
TEST_F(NoteStoreTest, GeneratedIdsDiffer) {
    std::vector<std::wstring> ids;
    for (int i = 0; i < 200; ++i)
        ids.push_back(korv::DrawNoteId());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

// The refusal covers saving, deleting and trashing alike, since trashing rewrites the file too.
// Each refused call leaves the other program's text on disk.
TEST_F(NoteStoreTest, FileChangedByAnotherProgramIsNotOverwrittenUnforced) {
    OpenStore();
    Note n = Saved(L"mine");
    ASSERT_TRUE(RewriteFromOtherProcess(Path(n.id), L"theirs"));
    n.body = L"mine, edited";
    // Put may change the record it is given, so the attempt works on a copy that can be compared
    // with n afterwards.
    Note attempt = n;
    EXPECT_EQ(m_store.Put(attempt, false), NoteStore::kChangedOnDisk);
    EXPECT_EQ(attempt, n);  // the caller's record is untouched
    EXPECT_EQ(ReadBytes(Path(n.id)), "theirs");
    EXPECT_EQ(m_store.Delete(n.id, false), NoteStore::kDeleteChangedOnDisk);
    EXPECT_TRUE(FileExists(Path(n.id)));
    EXPECT_EQ(m_store.Trash(n.id, 0), NoteStore::kChangedOnDisk);

    // Forcing skips the comparison with the file on disk and writes over the foreign text.
    EXPECT_EQ(m_store.Put(n, true), NoteStore::kSaved);
    EXPECT_EQ(korv::NoteFrontMatter::Read(korv::Utf8ToWide(ReadBytes(Path(n.id))), n.id, 0).body, L"mine, edited");
    // Once written again, the store knows the file: unforced saves go through.
    n.body = L"again";
    EXPECT_EQ(m_store.Put(n, false), NoteStore::kSaved);
}

// The caller names an id the store does not hold, while a file of that name appeared after the
// load. The store has no known state to compare it with, so it counts as changed, and the refused
// save adds no entry.
TEST_F(NoteStoreTest, UnknownFileIsNeverOverwrittenUnforced) {
    OpenStore();
    ASSERT_TRUE(WriteBytes(Path(L"later"), "appeared after the load"));
    Note n;
    n.id = L"later";
    n.body = L"mine";
    EXPECT_EQ(m_store.Put(n, false), NoteStore::kChangedOnDisk);
    EXPECT_EQ(ReadBytes(Path(L"later")), "appeared after the load");
    EXPECT_FALSE(m_store.Get(L"later"));
    // A file that is gone can always be written.
    ASSERT_TRUE(DeleteFileW(Path(L"later").c_str()));
    EXPECT_EQ(m_store.Put(n, false), NoteStore::kSaved);
}

// The length limit applies to the body after CR LF has been folded to LF. With M as the limit, M -
// 1 characters plus CR LF are M + 1 before folding but M after it, and are saved; M characters
// plus two CR LF still make M + 2 and are refused.
TEST_F(NoteStoreTest, SaveCodes) {
    OpenStore();
    struct Case {
        const char* what;
        std::wstring id;
        std::wstring body;
        int expected;
    };
    const Case cases[] = {
        {"invalid id", L"bad id", L"x", NoteStore::kInvalidId},
        {"dot in id", L"a.b", L"x", NoteStore::kInvalidId},
        {"too long", L"long1", std::wstring(korv::kNoteBodyMax + 1, L'x'), NoteStore::kBodyTooLong},
        {"too long after folding", L"long2", std::wstring(korv::kNoteBodyMax, L'x') + L"\r\n\r\n",
         NoteStore::kBodyTooLong},
        {"CR LF folds to fit", L"fits", std::wstring(korv::kNoteBodyMax - 1, L'x') + L"\r\n", NoteStore::kSaved},
    };
    for (const Case& c : cases) {
        Note n;
        n.id = c.id;
        n.body = c.body;
        EXPECT_EQ(m_store.Put(n, false), c.expected) << c.what;
        // A file may exist just for the saved case; a refusal has to come before anything is
        // written.
        EXPECT_EQ(FileExists(Path(c.id)), c.expected == NoteStore::kSaved) << c.what;
    }
    EXPECT_EQ(m_store.Trash(L"nothere", 0), NoteStore::kNoSuchNote);
    EXPECT_EQ(m_store.Restore(L"nothere"), NoteStore::kNoSuchNote);
    EXPECT_EQ(m_store.Delete(L"nothere", false), NoteStore::kDeleteNoSuchNote);
}

// A failed save is undone as a whole: file, entry and the caller's times stay as they were, and
// the temporary file is gone. The caller's new body is kept, so the edit is not lost.
TEST_F(NoteStoreTest, WriteFailureLeavesFileAndEntry) {
    OpenStore();
    Note n = Saved(L"before");
    const std::string before = ReadBytes(Path(n.id));
    ASSERT_TRUE(SetFileAttributesW(Path(n.id).c_str(), FILE_ATTRIBUTE_READONLY));
    Note edit = n;
    edit.body = L"after";
    // The clock moves on so that a modified time stamped too early would show up in the record.
    m_now += 10;
    EXPECT_EQ(m_store.Put(edit, false), NoteStore::kWriteFailed);
    EXPECT_EQ(edit.body, L"after");
    EXPECT_EQ(edit.modified, n.modified);
    EXPECT_EQ(ReadBytes(Path(n.id)), before);
    EXPECT_EQ(m_store.Get(n.id)->body, L"before");
    EXPECT_FALSE(FileExists(Path(n.id) + L".tmp"));
    // DeleteFileW fails on a read-only file, so the attribute is taken off again.
    SetFileAttributesW(Path(n.id).c_str(), FILE_ATTRIBUTE_NORMAL);

    // A folder in the file's place.
    ASSERT_TRUE(CreateDirectoryW(Path(L"dir").c_str(), nullptr));
    Note blocked;
    blocked.id = L"dir";
    EXPECT_EQ(m_store.Put(blocked, false), NoteStore::kWriteFailed);
    EXPECT_FALSE(m_store.Get(L"dir"));

    // A new note that failed to save still has no id.
    ASSERT_TRUE(CreateDirectoryW(Path(L"dir2").c_str(), nullptr));
    // The store draws this id because a folder of that name does not count as taken, and then
    // fails to write. Handing the id back would make the unsaved note look like a saved one.
    korv::NoteIdSeam seam([] { return std::wstring(L"dir2"); });
    Note fresh;
    fresh.body = L"new";
    EXPECT_EQ(m_store.Put(fresh, false), NoteStore::kWriteFailed);
    EXPECT_TRUE(fresh.id.empty());
}

// Cleaning keeps the file readable as front matter. A line break in the title would start a new
// line of the block, and a comma inside a tag would split it in two, since tags are written as one
// list with commas.
TEST_F(NoteStoreTest, CleaningOnSave) {
    OpenStore();
    Note n;
    n.id = L"c1";
    n.title = L"a\nb";
    n.tags = {L"x", L"X", L" y,z "};
    n.color = L"#ab cd!";
    n.desktop = L"\t{d}\r\n";
    n.remind = -4;
    n.repeat = L"daily";
    n.lock = L"PW";
    ASSERT_EQ(m_store.Put(n, false), NoteStore::kSaved);
    EXPECT_EQ(n.title, L"a b");
    // Tags are compared without regard to case and the first spelling stays, so X is dropped after
    // x. Blanks around a tag and commas within it go: " y,z " becomes "yz".
    EXPECT_EQ(n.tags, (std::vector<std::wstring>{L"x", L"yz"}));
    EXPECT_EQ(n.color, L"#abcd");
    EXPECT_EQ(n.desktop, L"{d}");
    // A negative reminder time counts as none, and 0 is the value for no reminder.
    EXPECT_EQ(n.remind, 0);
    EXPECT_TRUE(n.repeat.empty());
    EXPECT_TRUE(n.lock.empty());

    n.remind = kNow + 100;
    n.repeat = L"weekly";
    n.lock = L"dpapi";
    ASSERT_EQ(m_store.Put(n, false), NoteStore::kSaved);
    EXPECT_EQ(n.repeat, L"weekly");
    EXPECT_EQ(n.lock, L"dpapi");
    // The reminder is still set, so the capital letter alone makes the value unknown: the words
    // are matched by exact case.
    n.repeat = L"Weekly";
    ASSERT_EQ(m_store.Put(n, false), NoteStore::kSaved);
    EXPECT_TRUE(n.repeat.empty());

    // What the store wrote reads back as the record it handed back.
    NoteStore fresh;
    ASSERT_TRUE(fresh.Open(Folder()));
    EXPECT_EQ(*fresh.Get(L"c1"), n);
}

// Trashing and restoring are not edits, so modified stays at kNow throughout. A time of 0 means
// the store's clock, here kNow + 500; any other value is taken as given, even for a note that is
// already in the trash.
TEST_F(NoteStoreTest, TrashAndRestoreLeaveModified) {
    OpenStore();
    const Note n = Saved(L"x");
    m_now += 500;
    ASSERT_EQ(m_store.Trash(n.id, 0), NoteStore::kSaved);
    EXPECT_EQ(m_store.Get(n.id)->deleted, kNow + 500);
    EXPECT_EQ(m_store.Get(n.id)->modified, kNow);
    EXPECT_TRUE(m_store.List(false).empty());
    ASSERT_EQ(m_store.List(true).size(), 1u);
    ASSERT_EQ(m_store.Trash(n.id, 42), NoteStore::kSaved);
    EXPECT_EQ(m_store.Get(n.id)->deleted, 42);
    ASSERT_EQ(m_store.Restore(n.id), NoteStore::kSaved);
    EXPECT_EQ(m_store.Get(n.id)->deleted, 0);
    EXPECT_EQ(m_store.Get(n.id)->modified, kNow);
    EXPECT_EQ(m_store.List(false).size(), 1u);
}

// Pinned notes come first, then the more recently modified. b and c share the time kNow + 1, so c
// leads because it is pinned, and b precedes a, which is one second older. Being archived neither
// hides b nor moves it to the trash.
TEST_F(NoteStoreTest, ListsSortedAndArchivedNotesAreNotTrash) {
    OpenStore();
    Note a;
    a.id = L"a";
    Note b;
    b.id = L"b";
    b.archived = true;
    Note c;
    c.id = L"c";
    c.pinned = true;
    ASSERT_EQ(m_store.Put(a, false), NoteStore::kSaved);
    m_now += 1;
    ASSERT_EQ(m_store.Put(b, false), NoteStore::kSaved);
    ASSERT_EQ(m_store.Put(c, false), NoteStore::kSaved);
    std::vector<std::wstring> order;
    for (const Note& n : m_store.List(false))
        order.push_back(n.id);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"c", L"b", L"a"}));
    EXPECT_TRUE(m_store.List(true).empty());
}

// The limit itself still keeps a note. Trashed 2,592,000 seconds before kNow, a note is exactly 30
// days old at kNow and stays; one second later it is older than the limit and goes.
TEST_F(NoteStoreTest, PurgeTrashStrictlyOlderThanTheAge) {
    OpenStore();
    const Note old = Saved(L"old");
    const Note changed = Saved(L"changed");
    const Note kept = Saved(L"kept");
    const int64_t trashed = kNow - 30 * kDay;
    ASSERT_EQ(m_store.Trash(old.id, trashed), NoteStore::kSaved);
    ASSERT_EQ(m_store.Trash(changed.id, trashed), NoteStore::kSaved);
    // The new text even carries a far older deleted time. It must not count, because the store has
    // not read this version of the file.
    ASSERT_TRUE(RewriteFromOtherProcess(Path(changed.id), L"---\ndeleted: 1\n---\nedited elsewhere"));

    std::vector<std::wstring> ids;
    EXPECT_EQ(m_store.PurgeTrash(kNow, 30 * kDay, &ids), 0);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(m_store.PurgeTrash(kNow + 1, 30 * kDay, &ids), 1);
    EXPECT_EQ(ids, (std::vector<std::wstring>{old.id}));
    EXPECT_FALSE(FileExists(Path(old.id)));
    EXPECT_FALSE(m_store.Get(old.id));
    // Changed by another program: it stays in the trash.
    EXPECT_TRUE(m_store.Get(changed.id));
    EXPECT_TRUE(FileExists(Path(changed.id)));
    EXPECT_TRUE(m_store.Get(kept.id));
    // The list of ids is optional. The changed note is still in the trash and old enough, and is
    // passed over again.
    EXPECT_EQ(m_store.PurgeTrash(kNow + 1, 30 * kDay), 0);
}

// Deleting aims at a state, not an action: a file that someone else has already removed counts as
// deleted.
TEST_F(NoteStoreTest, DeleteRemovesFileAndEntry) {
    OpenStore();
    const Note a = Saved(L"a");
    const Note b = Saved(L"b");
    EXPECT_EQ(m_store.Delete(a.id, false), NoteStore::kDeleted);
    EXPECT_FALSE(FileExists(Path(a.id)));
    EXPECT_FALSE(m_store.Get(a.id));
    // Already gone: still deleted, and the entry goes.
    ASSERT_TRUE(DeleteFileW(Path(b.id).c_str()));
    EXPECT_EQ(m_store.Delete(b.id, false), NoteStore::kDeleted);
    EXPECT_FALSE(m_store.Get(b.id));
}

// The entry may go only once the file is gone, or the note would vanish from the list and return
// at the next load.
TEST_F(NoteStoreTest, DeleteThatFailsKeepsTheEntry) {
    OpenStore();
    const Note a = Saved(L"a");
    // Held open without delete sharing, the file cannot go.
    fw::UniqueHandle held(
        CreateFileW(Path(a.id).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.IsValid());
    EXPECT_EQ(m_store.Delete(a.id, false), NoteStore::kDeleteFailed);
    EXPECT_TRUE(m_store.Get(a.id));
    held.Reset();
    EXPECT_EQ(m_store.Delete(a.id, false), NoteStore::kDeleted);
}

// A body the reader had to cut is never written back cut: the file keeps its
// whole text.
TEST_F(NoteStoreTest, BodyCutOnReadingIsNotSavedOverTheFile) {
    ASSERT_TRUE(korv::EnsureDirectory(Folder()));
    const std::string whole = "---\ntitle: big\n---\n" + std::string(korv::kNoteBodyMax + 10, 'y');
    ASSERT_TRUE(WriteBytes(Path(L"big"), whole));
    ASSERT_TRUE(WriteBytes(Path(L"edge"), "---\n---\n" + std::string(korv::kNoteBodyMax, 'e')));
    OpenStore();
    Note big = *m_store.Get(L"big");
    EXPECT_EQ(big.body.size(), korv::kNoteBodyMax);
    EXPECT_EQ(m_store.Put(big, false), NoteStore::kBodyTooLong);
    EXPECT_EQ(m_store.Put(big, true), NoteStore::kBodyTooLong);
    EXPECT_EQ(m_store.Trash(L"big", 0), NoteStore::kBodyTooLong);
    EXPECT_EQ(ReadBytes(Path(L"big")), whole);
    // The note at the limit is not affected.
    Note edge = *m_store.Get(L"edge");
    edge.title = L"edited";
    EXPECT_EQ(m_store.Put(edge, false), NoteStore::kSaved);
    // Once the file fits again, a reload lets it be saved.
    ASSERT_TRUE(WriteBytes(Path(L"big"), "---\n---\nshort"));
    // Needed because the entry still stands for the old, cut text; a changed file is taken in by
    // loading again.
    ASSERT_TRUE(m_store.Load());
    big = *m_store.Get(L"big");
    EXPECT_EQ(m_store.Put(big, false), NoteStore::kSaved);
}

// A file an older editor saved in its ANSI code page is read in that code
// page, and the first save that writes it as UTF-8 keeps its bytes as a
// version first, whichever save it is.
TEST_F(NoteStoreTest, LegacyCodePageFileIsReadInItAndItsBytesKeptAsAVersion) {
    korv::NoteCodePageSeam cp1252(1252);
    ASSERT_TRUE(korv::EnsureDirectory(Folder()));
    // The byte E4 followed by a plain letter is not valid UTF-8, which tells this file from the
    // next one, where the same letter is the valid pair C3 A4.
    const std::string legacy = "---\ntitle: K\xe4se\n---\nK\xe4se und Br\xf6tchen, 5 \x80";
    const std::string plain = "---\ntitle: Brot\n---\nK\xc3\xa4se";
    ASSERT_TRUE(WriteBytes(Path(L"pinned"), legacy));
    ASSERT_TRUE(WriteBytes(Path(L"trashed"), legacy));
    ASSERT_TRUE(WriteBytes(Path(L"utf8"), plain));
    OpenStore();
    for (const wchar_t* id : {L"pinned", L"trashed"}) {
        EXPECT_EQ(m_store.Get(id)->title, L"K\u00e4se") << id;
        EXPECT_EQ(m_store.Get(id)->body, L"K\u00e4se und Br\u00f6tchen, 5 \u20ac") << id;
    }
    EXPECT_EQ(m_store.Get(L"utf8")->body, L"K\u00e4se");

    Note pinned = *m_store.Get(L"pinned");
    pinned.pinned = true;
    ASSERT_EQ(m_store.Put(pinned, false), NoteStore::kSaved);
    // One file is rewritten by Put and the other by Trash, so both ways of saving have to keep the
    // old bytes.
    ASSERT_EQ(m_store.Trash(L"trashed", 0), NoteStore::kSaved);
    Note utf8 = *m_store.Get(L"utf8");
    utf8.pinned = true;
    ASSERT_EQ(m_store.Put(utf8, false), NoteStore::kSaved);

    korv::NoteHistory history;
    history.Configure(korv::VersionsFolderOf(Folder()), 20, 5);
    for (const wchar_t* id : {L"pinned", L"trashed"}) {
        const std::wstring text = korv::Utf8ToWide(ReadBytes(Path(id)));
        EXPECT_NE(text.find(L"title: K\u00e4se\n"), std::wstring::npos) << id;
        EXPECT_NE(text.find(L"Br\u00f6tchen, 5 \u20ac"), std::wstring::npos) << id;
        // The id alone is enough to find a note's versions; title and body stay empty.
        Note named;
        named.id = id;
        const auto versions = history.List(named);
        ASSERT_EQ(versions.size(), 1u) << id;
        EXPECT_EQ(ReadBytes(versions[0].path), legacy) << id;
        Note restored;
        // The version holds the raw old bytes, so restoring has to decode them by the same code
        // page as the store did.
        ASSERT_TRUE(history.Restore(named, versions[0].timestamp, restored)) << id;
        EXPECT_EQ(restored.title, L"K\u00e4se") << id;
    }
    EXPECT_EQ(korv::Utf8ToWide(ReadBytes(Path(L"pinned"))), korv::NoteFrontMatter::Write(*m_store.Get(L"pinned")));
    // A file that was UTF-8 gets no version of its own.
    EXPECT_FALSE(korv::PathExists(history.FolderOf(utf8)));

    // Once written as UTF-8, later saves keep no further copy.
    pinned.body += L"!";
    ASSERT_EQ(m_store.Put(pinned, false), NoteStore::kSaved);
    // The count stays at the one version made when the file was converted.
    EXPECT_EQ(history.List(pinned).size(), 1u);
}

// The bytes cannot be kept: the file is not rewritten either.
TEST_F(NoteStoreTest, LegacyFileStaysWhenItsBytesCannotBeKept) {
    korv::NoteCodePageSeam cp1252(1252);
    ASSERT_TRUE(korv::EnsureDirectory(Folder()));
    const std::string legacy = "---\ntitle: K\xe4se\n---\n";
    ASSERT_TRUE(WriteBytes(Path(L"legacy"), legacy));
    // A file where the versions folder belongs.
    ASSERT_TRUE(WriteBytes(korv::VersionsFolderOf(Folder()), "x"));
    OpenStore();
    Note n = *m_store.Get(L"legacy");
    n.pinned = true;
    EXPECT_EQ(m_store.Put(n, false), NoteStore::kWriteFailed);
    EXPECT_EQ(ReadBytes(Path(L"legacy")), legacy);
}

// Another program replaces the file right after the store read it: the store
// must not pair the old text with the new file's time, which would let an
// unforced save overwrite the other program's text.
TEST_F(NoteStoreTest, FileReplacedRightAfterTheReadIsNotOverwrittenUnforced) {
    ASSERT_TRUE(korv::EnsureDirectory(Folder()));
    ASSERT_TRUE(WriteBytes(Path(L"raced"), "---\ntitle: alt\n---\nalt"));
    bool replaced = false;
    korv::NoteFileReadSeam replaceAfterRead([&](const std::wstring& path, std::wstring& text) {
        if (!korv::ReadUtf8File(path, text)) return false;
        // Replaces the file just once, after its text has been read and before the store gets it.
        // The flag keeps later reads from starting the helper again, and the test checks that the
        // rewrite really took place.
        if (!replaced) replaced = RewriteFromOtherProcess(path, L"theirs");
        return true;
    });
    OpenStore();
    ASSERT_TRUE(replaced);
    Note n = *m_store.Get(L"raced");
    EXPECT_EQ(n.body, L"alt");
    n.body = L"mine";
    // The entry holds the old text, so the state remembered with it must be that of the old file
    // too; then the newer file shows up as changed.
    EXPECT_EQ(m_store.Put(n, false), NoteStore::kChangedOnDisk);
    EXPECT_EQ(ReadBytes(Path(L"raced")), "theirs");
}

// A second byte-order mark, or blanks after the closing line, still leave the
// front matter front matter: a save keeps title, tags and dates.
TEST_F(NoteStoreTest, FrontMatterBehindASecondMarkOrAClosingLineWithBlanksSurvivesASave) {
    ASSERT_TRUE(korv::EnsureDirectory(Folder()));
    const std::string block = "---\ntitle: Plan\ntags: a, b\ncreated: 100\nmodified: 200\n";
    struct Case {
        const wchar_t* id;
        std::string bytes;
    };
    const Case cases[] = {
        {L"twomarks", "\xEF\xBB\xBF\xEF\xBB\xBF" + block + "---\nText"},
        {L"blanks", block + "--- \t \nText"},
        {L"both", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" + block + "---  \r\nText"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(WriteBytes(Path(c.id), c.bytes)) << c.id;
    OpenStore();
    for (const Case& c : cases) {
        Note n = *m_store.Get(c.id);
        EXPECT_EQ(n.title, L"Plan") << c.id;
        EXPECT_EQ(n.tags, (std::vector<std::wstring>{L"a", L"b"})) << c.id;
        EXPECT_EQ(n.created, 100) << c.id;
        EXPECT_EQ(n.body, L"Text") << c.id;
        // Trash is used because it rewrites the file without stamping modified, so the expected
        // bytes can show the 200 from the file. They also show that the surplus marks and blanks
        // are not written back.
        ASSERT_EQ(m_store.Trash(c.id, 0), NoteStore::kSaved) << c.id;
        EXPECT_EQ(ReadBytes(Path(c.id)),
                  "---\ntitle: Plan\ntags: a, b\ncreated: 100\nmodified: 200\ndeleted: 1750000000\n---\nText")
            << c.id;
    }
}
