// Recovery against damaged journals: a planned entry whose "from" and "to"
// name one file under two spellings, or paths that are no full paths, must
// never cost the file. Each case writes the journal as a crash and a damaged
// disk could leave it, then lets the next start recover it.
#include "RulesTestSupport.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "rules/SafeMover.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using korv::JsonValue;
using korv::MoveJournal;
using korv::MoveJournalEntry;
using korvtest::FileExists;
using korvtest::ReadBytes;
using korvtest::TempDir;
using korvtest::WriteBytes;
using rulestest::Narrow;

namespace {

constexpr char kContent[] = "the only copy";

// Turns each backslash into a slash, so C:\a\b.text becomes C:/a/b.text, a string that compares
// unequal but opens the same file.
std::wstring Slashed(std::wstring p) {
    for (wchar_t& c : p)
        if (c == L'\\') c = L'/';
    return p;
}

// Raises only a to z and leaves digits, separators and other letters alone. That is enough for a
// path that differs as a string while a file system that ignores case still finds the same file.
std::wstring Upper(std::wstring p) {
    for (wchar_t& c : p)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return p;
}

// The current folder for one test, restored after it.
class CurrentFolderScope {
public:
    // The current folder belongs to the whole process, so a scope has to live as long as the
    // relative paths are in use. Windows also keeps the current folder open, which stops it from
    // being removed; a scope declared after its Folder goes first and frees it in time.
    explicit CurrentFolderScope(const std::wstring& folder) {
        wchar_t old[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, old);
        m_old = old;
        SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentFolderScope() { SetCurrentDirectoryW(m_old.c_str()); }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::wstring m_old;
};

// One damaged journal with the disk around it. "from", "to" and "stateTo" are spellings that go
// into the journal as they are, while "files" and "absent" are the real paths checked afterwards.
struct Shape {
    const char* what;
    std::wstring from;
    std::optional<std::wstring> to;       // none: the begin line has no "to"
    std::optional<std::wstring> stateTo;  // a planned state line naming this "to"
    std::vector<std::wstring> files;      // made with the content; all must survive
    std::vector<std::wstring> absent;     // must not appear
};

// The members build on each other in the order of declaration: dir, then folder, then file. Moving
// one up would read a member that is not made yet. The folder itself is created last, in the
// constructor body.
struct Folder {
    TempDir dir;
    // Names that are no 8.3 names, so that short names exist where the file
    // system makes them.
    std::wstring folder = dir / L"Ablage der Berichte";
    std::wstring file = folder + L"\\Quarterly report 2024.text";
    std::wstring name = L"Quarterly report 2024.text";
    Folder() { CreateDirectoryW(folder.c_str(), nullptr); }
};

// Writes the journal, recovers it and checks that every file of the shape
// is still there with its bytes and the entry is settled.
void Recover(const Folder& f, const Shape& shape) {
    // All shapes run through the same lines, so a failure could not be told apart without the name
    // of its shape. A failed ASSERT_ returns from Recover only, and the loop over the shapes goes
    // on.
    SCOPED_TRACE(shape.what);
    for (const std::wstring& p : shape.files)
        ASSERT_TRUE(WriteBytes(p, kContent)) << Narrow(p);
    JsonValue begin = JsonValue::MakeObject();
    begin.Set(L"op", JsonValue::MakeString(L"begin"));
    begin.Set(L"id", JsonValue::MakeNumber(1));
    begin.Set(L"rule", JsonValue::MakeString(L"rule-1"));
    begin.Set(L"from", JsonValue::MakeString(shape.from));
    // A missing key and an empty string are separate cases: std::nullopt writes no "to" at all,
    // L"" writes "to" with nothing in it.
    if (shape.to) begin.Set(L"to", JsonValue::MakeString(*shape.to));
    begin.Set(L"ts", JsonValue::MakeNumber(1700000000));
    std::wstring text = begin.ToString() + L"\n";
    // The state word stays "planned", so the entry is still open, but this line's target replaces
    // the one from the begin line. That is how a harmless begin line naming elsewhere.text can end
    // up with its own source as target.
    if (shape.stateTo) {
        JsonValue state = JsonValue::MakeObject();
        state.Set(L"op", JsonValue::MakeString(L"state"));
        state.Set(L"id", JsonValue::MakeNumber(1));
        state.Set(L"state", JsonValue::MakeString(L"planned"));
        state.Set(L"to", JsonValue::MakeString(*shape.stateTo));
        text += state.ToString() + L"\n";
    }
    // The journal lies beside the folder with the files, not in it. It is written anew for each
    // shape, so id 1 is the single entry every time.
    const std::wstring journalPath = f.dir / L"moves.jsonl";
    ASSERT_TRUE(korv::WriteFileAtomic(journalPath, text));
    MoveJournal journal;
    journal.Open(journalPath, 5000);
    // Without an entry that loads as planned, recovery would have nothing to do and the checks on
    // the files would pass without testing anything.
    ASSERT_EQ(journal.Entries().size(), 1u);
    ASSERT_EQ(journal.Entries()[0].state, korv::kMovePlanned);

    korv::RecoverMoves(journal);
    for (const std::wstring& p : shape.files)
        EXPECT_EQ(ReadBytes(p), kContent) << Narrow(p);
    for (const std::wstring& p : shape.absent)
        EXPECT_FALSE(FileExists(p)) << Narrow(p);
    MoveJournalEntry after;
    // The entry has to leave the planned state, yet must not become done, since no second file was
    // ever made from the first.
    ASSERT_TRUE(journal.Find(1, after));
    EXPECT_NE(after.state, korv::kMovePlanned) << "settled at every start again";
    EXPECT_NE(after.state, korv::kMoveDone);

    // The next shape needs an empty folder. The two shapes whose source is the partial name expect
    // F to be absent, and an F left over from an earlier shape would fail them.
    for (const std::wstring& p : shape.files)
        DeleteFileW(p.c_str());
}

}  // namespace

TEST(DamagedJournal, OneFileUnderTwoSpellingsOrNoFullPathsIsNeverLost) {
    const Folder f;
    const CurrentFolderScope cwd(f.folder);
    const std::wstring& F = f.file;
    const std::wstring& D = f.folder;
    // Assumes that the temporary path starts with a drive letter. For C:\x\n.text the drive is
    // "C:", so drive + name gives C:n.text, relative to the current folder of that drive, and
    // F.substr(2) gives \x\n.text, relative to its root.
    const std::wstring partial = F + korv::kPartialSuffix;
    const std::wstring drive = F.substr(0, 2);
    const std::vector<Shape> shapes = {
        {"same path", F, F, {}, {F}, {}},
        {"target in other letter case", F, Upper(F), {}, {F}, {}},
        {"source in other letter case", Upper(F), F, {}, {F}, {}},
        {"target with slashes", F, Slashed(F), {}, {F}, {}},
        {"both with slashes", Slashed(F), Slashed(F), {}, {F}, {}},
        {"target through .\\", F, D + L"\\.\\" + f.name, {}, {F}, {}},
        {"target through ..\\", F, D + L"\\sub\\..\\" + f.name, {}, {F}, {}},
        {"target through its own folder's ..\\", F, D + L"\\..\\Ablage der Berichte\\" + f.name, {}, {F}, {}},
        {"target with \\\\?\\", F, L"\\\\?\\" + F, {}, {F}, {}},
        {"source with \\\\?\\", L"\\\\?\\" + F, F, {}, {F}, {}},
        {"target with a trailing dot", F, F + L".", {}, {F}, {}},
        {"target with a trailing blank", F, F + L" ", {}, {F}, {}},
        {"target with trailing dots and blanks", F, F + L". .", {}, {F}, {}},
        {"target as its default stream", F, F + L"::$DATA", {}, {F}, {}},
        {"target with a doubled backslash", F, D + L"\\\\" + f.name, {}, {F}, {}},
        {"relative source and target", f.name, f.name, {}, {F}, {}},
        {"relative target", F, f.name, {}, {F}, {}},
        {"relative source", f.name, F, {}, {F}, {}},
        {"target relative to the drive's folder", F, drive + f.name, {}, {F}, {}},
        {"target relative to the drive's root", F, F.substr(2), {}, {F}, {}},
        {"target through .\\ alone", F, L".\\" + f.name, {}, {F}, {}},
        {"begin line without a target", F, std::nullopt, {}, {F, D + L"\\" + korv::kPartialSuffix}, {}},
        {"empty target", F, L"", {}, {F, D + L"\\" + korv::kPartialSuffix}, {}},
        {"state line whose target is the source", F, D + L"\\elsewhere.text", F, {F}, {}},
        {"state line whose target is the source in other letter case", F, D + L"\\elsewhere.text", Upper(F), {F}, {}},
        {"source is the target's partial name", partial, F, {}, {partial}, {F}},
        {"source is the target's partial name in other letter case", Upper(partial), F, {}, {partial}, {F}},
    };
    for (const Shape& shape : shapes)
        Recover(f, shape);
}

// Both names lead to the same data, so source and target exist with equal size and bytes, just as
// after a finished copy. Recovery has to keep both names.
TEST(DamagedJournal, AHardLinkIsNoCopy) {
    const Folder f;
    const std::wstring link = f.folder + L"\\hard link.text";
    ASSERT_TRUE(WriteBytes(f.file, kContent));
    if (!CreateHardLinkW(link.c_str(), f.file.c_str(), nullptr)) GTEST_SKIP() << "no hard links here";
    Recover(f, {"target is a hard link of the source", f.file, link, {}, {f.file, link}, {}});
}

TEST(DamagedJournal, ShortNamesNameTheSameFile) {
    const Folder f;
    ASSERT_TRUE(WriteBytes(f.file, kContent));
    wchar_t shortFile[MAX_PATH] = {};
    wchar_t shortFolder[MAX_PATH] = {};
    // Needs the file to exist, hence the write above. The call returns 0 on failure and the needed
    // size when the buffer is too small, so only a result between the two is a path.
    const DWORD n = GetShortPathNameW(f.file.c_str(), shortFile, MAX_PATH);
    GetShortPathNameW(f.folder.c_str(), shortFolder, MAX_PATH);
    const std::wstring shortPath = n > 0 && n < MAX_PATH ? shortFile : L"";
    // Where no short name exists, the call gives the long name back. The shapes below would then
    // only repeat the "same path" case, so the test is skipped.
    if (shortPath.empty() || korv::ToLower(shortPath) == korv::ToLower(f.file) || !FileExists(shortPath))
        GTEST_SKIP() << "the file system gives no short names";
    Recover(f, {"target by its short name", f.file, shortPath, {}, {f.file}, {}});
    Recover(f, {"source by its short name", shortPath, f.file, {}, {f.file}, {}});
    Recover(
        f,
        {"target in a folder by its short name", f.file, std::wstring(shortFolder) + L"\\" + f.name, {}, {f.file}, {}});
}

TEST(DamagedJournal, ARepeatedBeginIdIsSkipped) {
    TempDir dir;
    const std::wstring journalPath = dir / L"moves.jsonl";
    std::wstring text;
    // Both begin lines carry id 7 and differ only in the target, so the target found after loading
    // tells which line counted. The state line for id 7 then settles that first entry.
    for (const wchar_t* to : {L"D:\\b\\first.txt", L"D:\\b\\second.txt"}) {
        MoveJournalEntry e;
        e.id = 7;
        e.from = L"C:\\a.txt";
        e.to = to;
        text += MoveJournalEntry::ToJson(e).ToString() + L"\n";
    }
    text +=
        LR"({"op":"state","id":7,"state":"done","size":5})"
        L"\n";
    ASSERT_TRUE(korv::WriteFileAtomic(journalPath, text));
    MoveJournal journal;
    journal.Open(journalPath, 5000);
    const std::vector<MoveJournalEntry> entries = journal.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].to, L"D:\\b\\first.txt");
    EXPECT_EQ(entries[0].state, korv::kMoveDone);
    // The one entry is already done, so recovery finds nothing to settle and each count stays 0,
    // although neither path was made by the test.
    const korv::RecoveryCounts c = korv::RecoverMoves(journal);
    EXPECT_EQ(c.done + c.reset + c.toCheck + c.partialsRemoved, 0);
}
