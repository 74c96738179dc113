// The safe mover on real folders: free names, the same folder however it is
// spelt, refusals, moves across drives with their order of steps, failures
// that must leave the file as it was, and the undo with its refusals.
#include "RulesTestSupport.h"
#include "support/SecondDrive.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "rules/SafeMover.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::MoveJournal;
using korv::MoveJournalEntry;
using korv::MoverSeam;
using korv::MoveStep;
using korvtest::FileExists;
using korvtest::ReadBytes;
using korvtest::TempDir;
using korvtest::WriteBytes;
using rulestest::Narrow;

namespace {

constexpr int64_t kNow = 1700000000;

// The destination and the journal's folder are not created here, so a successful move also shows
// that both are made on demand. The directory is declared first because the paths are built from
// it, and it is destroyed last, after the journal.
struct Fixture {
    TempDir dir;
    MoveJournal journal;
    std::wstring journalPath = dir / L"data\\moves.jsonl";
    std::wstring src = dir / L"src";
    std::wstring dst = dir / L"dst";
    Fixture() {
        CreateDirectoryW(src.c_str(), nullptr);
        // The second argument caps the number of entries kept. 5000 is far above what these tests
        // write, so nothing is thinned unless a test opens a journal with a small cap.
        journal.Open(journalPath, 5000);
    }
    std::wstring File(const std::wstring& name, const std::string& bytes = "content") {
        const std::wstring p = src + L"\\" + name;
        WriteBytes(p, bytes);
        return p;
    }
};

// There is no default branch, which lets a compiler point out a new step without a name. The "?"
// covers values outside the enumeration.
const wchar_t* StepName(MoveStep s) {
    switch (s) {
        case MoveStep::kBegun:
            return L"begun";
        case MoveStep::kCopyStarted:
            return L"copy-started";
        case MoveStep::kCopied:
            return L"copied";
        case MoveStep::kCopyFlushed:
            return L"flushed";
        case MoveStep::kRenamed:
            return L"renamed";
        case MoveStep::kSourceDeleted:
            return L"source-deleted";
        case MoveStep::kStateWritten:
            return L"state";
        case MoveStep::kUndoneMarked:
            return L"undone";
    }
    return L"?";
}

// Joins the names with single spaces, so the order of steps can be compared as one string, for
// example "begun renamed state".
std::wstring Steps(const std::vector<MoveStep>& steps) {
    std::wstring out;
    for (MoveStep s : steps)
        out += (out.empty() ? L"" : L" ") + std::wstring(StepName(s));
    return out;
}

}  // namespace

// The files in "present" exist before the call; "expected" is the bare name that must be chosen
// for "name".
struct NameCase {
    std::vector<std::wstring> present;
    std::wstring name;
    std::wstring expected;
};

class UniqueTargetNames : public testing::TestWithParam<NameCase> {};

TEST_P(UniqueTargetNames, PicksTheFirstFreeName) {
    const NameCase& c = GetParam();
    TempDir dir;
    for (const std::wstring& p : c.present)
        WriteBytes(dir / p, "x");
    EXPECT_EQ(korv::UniqueTargetName(dir.Path(), c.name), dir / c.expected);
    // A trailing backslash on the folder must not be doubled in the result.
    EXPECT_EQ(korv::UniqueTargetName(dir.Path() + L"\\", c.name), dir / c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UniqueTargetNames,
                         testing::Values(NameCase{{}, L"a.txt", L"a.txt"},
                                         NameCase{{L"a.txt", L"a (2).txt"}, L"a.txt", L"a (3).txt"},
                                         NameCase{{L"archive.tar.gz"}, L"archive.tar.gz", L"archive.tar (2).gz"},
                                         NameCase{{L".profile"}, L".profile", L".profile (2)"},
                                         NameCase{{L"a.txt.korv-partial"}, L"a.txt", L"a (2).txt"},
                                         NameCase{{L"a.txt", L"a (2).txt.korv-partial"}, L"a.txt", L"a (3).txt"},
                                         NameCase{{L"noext"}, L"noext", L"noext (2)"}));

TEST(SafeMover, SameFolderComparesTheFolderNotItsSpelling) {
    TempDir dir;
    const std::wstring a = dir / L"Sub";
    CreateDirectoryW(a.c_str(), nullptr);
    CreateDirectoryW((dir / L"Other").c_str(), nullptr);
    std::wstring slashed = a;
    for (wchar_t& c : slashed)
        if (c == L'\\') c = L'/';
    // All of these lead to one folder: trailing separators, forward slashes, other case, and
    // detours through "." and "..". Comparing the strings would miss each of them.
    const std::vector<std::wstring> same = {a + L"\\",  slashed, korv::ToLower(a), a + L"\\.", dir / L"Other\\..\\Sub",
                                            a + L"\\\\"};
    for (const std::wstring& b : same)
        EXPECT_TRUE(korv::SameFolder(a, b)) << Narrow(b);
    EXPECT_FALSE(korv::SameFolder(a, dir / L"Other"));
    EXPECT_FALSE(korv::SameFolder(a, a + L"\\deeper"));
    // Folders that do not exist compare by their full paths.
    EXPECT_TRUE(korv::SameFolder(dir / L"none\\x", dir / L"none/y/../x/"));
    // The root keeps its backslash, since "c:" alone would mean the current folder on that drive.
    // Elsewhere trailing separators are removed, slashes are turned and letters become lower case.
    EXPECT_EQ(korv::MoveFolderKey(L"C:\\"), L"c:\\");
    EXPECT_EQ(korv::MoveFolderKey(L"C:/A/B//"), L"c:\\a\\b");
}

TEST(SafeMover, TargetSpeltUnlikeItsFolderIsAlreadyThere) {
    Fixture f;
    const std::wstring file = f.File(L"a.txt");
    for (const std::wstring& target : {f.src + L"\\", f.src + L"\\.", f.dir / L"dst\\..\\src", korv::ToLower(f.src)}) {
        // If the spelling were taken at face value, the file would find its own name occupied and
        // be renamed to "a (2).txt" inside its own folder.
        const korv::MoveResult r = korv::SafeMoveFile(f.journal, file, target, L"rule-1", kNow);
        EXPECT_EQ(r.code, korv::kAlreadyThere) << Narrow(target);
    }
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(f.src + L"\\a (2).txt"));
    EXPECT_TRUE(f.journal.Entries().empty());
    // The check comes before the journal is touched, so not even an empty journal file appears.
    EXPECT_FALSE(korv::PathExists(f.journalPath));
}

TEST(SafeMover, RefusesWhatItMustNotTouch) {
    Fixture f;
    const std::wstring file = f.File(L"a.txt");
    struct Case {
        std::wstring source;
        std::wstring target;
        int code;
        int error;
    };
    // The first four targets are not absolute: a bare name, a path relative to a drive's current
    // folder, one relative to the current drive, and an empty one. They would depend on the state
    // of the process, so they are refused. A missing source has a result code of its own and no
    // Windows error. The last target lies below a file, so its folder cannot be created.
    const std::vector<Case> cases = {
        {file, L"dst", korv::kMoveError, ERROR_BAD_PATHNAME},
        {file, L"C:dst", korv::kMoveError, ERROR_BAD_PATHNAME},
        {file, L"\\dst", korv::kMoveError, ERROR_BAD_PATHNAME},
        {file, L"", korv::kMoveError, ERROR_BAD_PATHNAME},
        {f.src + L"\\gone.txt", f.dst, korv::kSourceGone, 0},
        {file, f.dir / L"a-file\\sub", korv::kMoveError, ERROR_PATH_NOT_FOUND},
    };
    // Has to exist before the loop: the last case needs a file where the path expects a folder.
    WriteBytes(f.dir / L"a-file", "not a folder");
    for (const Case& c : cases) {
        const korv::MoveResult r = korv::SafeMoveFile(f.journal, c.source, c.target, L"rule-1", kNow);
        EXPECT_EQ(r.code, c.code) << Narrow(c.target);
        EXPECT_EQ(r.error, c.error) << Narrow(c.target);
        // An id of 0 means that no entry was begun. These refusals happen ahead of the journal and
        // leave nothing for a later recovery to settle.
        EXPECT_EQ(r.journalId, 0);
    }
    EXPECT_EQ(ReadBytes(file), "content");
    EXPECT_TRUE(f.journal.Entries().empty());
}

TEST(SafeMover, OpenFileIsBusyAndUntouched) {
    Fixture f;
    const std::wstring file = f.File(L"a.txt");
    // The handle shares reading and writing but not deletion. Windows then refuses to rename or
    // delete the file, which is how a document open in another program behaves.
    fw::UniqueHandle held(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    EXPECT_TRUE(korv::IsFileLocked(file));
    const korv::MoveResult r = korv::SafeMoveFile(f.journal, file, f.dst, L"rule-1", kNow);
    EXPECT_EQ(r.code, korv::kMoveBusy);
    // A busy file is noticed before the begin line is written, so repeated attempts do not fill
    // the journal.
    EXPECT_TRUE(f.journal.Entries().empty());
    held.Reset();
    EXPECT_FALSE(korv::IsFileLocked(file));
    // A missing file is not reported as locked, so a caller does not wait for something that is
    // not there.
    EXPECT_FALSE(korv::IsFileLocked(f.src + L"\\missing.txt"));
    EXPECT_EQ(korv::SafeMoveFile(f.journal, file, f.dst, L"rule-1", kNow).code, korv::kMoved);
}

TEST(SafeMover, NoMoveWithoutItsBeginLine) {
    Fixture f;
    const std::wstring file = f.File(L"a.txt");
    // Nothing has been journaled yet, so the folder is missing and has to be made by hand before
    // the file can be created and locked.
    korv::EnsureDirectory(korv::ParentDirOf(f.journalPath));
    WriteBytes(f.journalPath, "");
    // A share mode of 0 keeps everyone else from opening the file, so the journal can neither be
    // read nor extended while this handle lives.
    fw::UniqueHandle held(
        CreateFileW(f.journalPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    MoveJournal unread;
    unread.Open(f.journalPath, 5000);
    const korv::MoveResult r = korv::SafeMoveFile(unread, file, f.dst, L"rule-1", kNow);
    // The begin line is what recovery works from. When it cannot be written, the move must not
    // start, and the file stays where it was.
    EXPECT_EQ(r.code, korv::kMoveError);
    EXPECT_EQ(r.error, ERROR_WRITE_FAULT);
    EXPECT_EQ(ReadBytes(file), "content");
    EXPECT_FALSE(FileExists(f.dst + L"\\a.txt"));
}

TEST(SafeMover, MovesOnOneDriveAndJournalsIt) {
    Fixture f;
    const std::wstring file = f.File(L"a.txt", "12345");
    korv::EnsureDirectory(f.dst);
    WriteBytes(f.dst + L"\\a.txt", "other");
    std::vector<MoveStep> steps;
    // The seam takes three hooks: one told of each step, one that can refuse a delete, and one
    // that can make a path unreachable. The last two return a Windows error, or 0 to let the real
    // operation run. They are in force while the seam object lives.
    MoverSeam seam({[&](MoveStep s, const std::wstring&) { steps.push_back(s); }, nullptr, nullptr});
    const korv::MoveResult r = korv::SafeMoveFile(f.journal, file, f.dst, L"rule-7", kNow);
    ASSERT_EQ(r.code, korv::kMoved);
    EXPECT_EQ(r.newPath, f.dst + L"\\a (2).txt");
    // Within one drive a rename is enough, so no copy step appears. The begin line comes first and
    // the final state last, which leaves a planned entry behind if the move is cut off in between.
    EXPECT_EQ(Steps(steps), L"begun renamed state");
    EXPECT_EQ(ReadBytes(r.newPath), "12345");
    EXPECT_FALSE(FileExists(file));
    // A second journal reads the file afresh, so the checks cover what is on disk and not just
    // what the first one holds in memory.
    MoveJournal reread;
    reread.Open(f.journalPath, 5000);
    MoveJournalEntry e;
    ASSERT_TRUE(reread.Find(r.journalId, e));
    EXPECT_EQ(e.state, korv::kMoveDone);
    EXPECT_EQ(e.rule, L"rule-7");
    EXPECT_EQ(e.from, file);
    EXPECT_EQ(e.to, r.newPath);
    EXPECT_EQ(e.size, 5u);
    EXPECT_EQ(e.mtime, korv::StatPath(r.newPath).mtime);
    EXPECT_EQ(e.ts, kNow);
}

// GoogleTest builds a new fixture object for each test, so each one works with a SecondDrive of
// its own.
class SafeMoverAcrossDrives : public testing::Test {
protected:
    korvtest::SecondDrive drive;
};

TEST_F(SafeMoverAcrossDrives, CopiesFlushesRenamesThenDeletesTheSource) {
    KORV_REQUIRE_SECOND_DRIVE(drive);
    Fixture f;
    const std::string bytes(300000, 'k');
    const std::wstring file = f.File(L"big.bin", bytes);
    // Windows refuses to delete a read-only file. The last step must cope with that, or the source
    // would remain beside its copy.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::wstring target = drive.NewFolder();
    // Without MOVEFILE_COPY_ALLOWED a rename across volumes fails. This proves that the target
    // really is on another volume and that the copying path is tested.
    ASSERT_EQ(MoveFileExW(file.c_str(), (target + L"\\probe").c_str(), 0), FALSE);
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
    std::vector<MoveStep> steps;
    MoverSeam seam({[&](MoveStep s, const std::wstring&) { steps.push_back(s); }, nullptr, nullptr});
    const korv::MoveResult r = korv::SafeMoveFile(f.journal, file, target, L"rule-1", kNow);
    ASSERT_EQ(r.code, korv::kMoved) << r.error;
    // The copy is flushed before it gets its final name, and the source goes only after that.
    // Whenever the process stops, at least one complete file exists, and a file under the final
    // name is a whole one.
    EXPECT_EQ(Steps(steps), L"begun copy-started copied flushed renamed source-deleted state");
    EXPECT_EQ(ReadBytes(target + L"\\big.bin"), bytes);
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(FileExists(target + L"\\big.bin.korv-partial"));
    MoveJournalEntry e;
    ASSERT_TRUE(f.journal.Find(r.journalId, e));
    EXPECT_EQ(e.size, bytes.size());
}

TEST_F(SafeMoverAcrossDrives, SourceThatCannotBeDeletedStaysTheOnlyCopy) {
    KORV_REQUIRE_SECOND_DRIVE(drive);
    struct Case {
        DWORD error;
        int code;
    };
    // A sharing violation may pass, so it is reported as busy; denied access is an error.
    // Everything else must end the same way in both cases.
    for (const Case c : {Case{ERROR_SHARING_VIOLATION, korv::kMoveBusy}, Case{ERROR_ACCESS_DENIED, korv::kMoveError}}) {
        Fixture f;
        const std::wstring file = f.File(L"a.txt", "keep me");
        // Two attributes are set, so a mover that clears the read-only flag for its attempts and
        // does not put the exact value back is caught.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        const DWORD attrsBefore = GetFileAttributesW(file.c_str());
        const std::wstring target = drive.NewFolder();
        int tries = 0;
        MoverSeam seam({nullptr,
                        [&](const std::wstring& p) -> DWORD {
                            // Refuses the source alone. The finished copy may be deleted, which is
                            // how the mover takes the move back.
                            if (p != file) return 0;
                            ++tries;
                            return c.error;
                        },
                        nullptr});
        const korv::MoveResult r = korv::SafeMoveFile(f.journal, file, target, L"rule-1", kNow);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.error, static_cast<int>(c.error));
        // The delete is tried five times in all before the mover gives up and removes the copy
        // again.
        EXPECT_EQ(tries, 5);
        EXPECT_EQ(ReadBytes(file), "keep me");
        EXPECT_EQ(GetFileAttributesW(file.c_str()), attrsBefore);
        EXPECT_FALSE(FileExists(target + L"\\a.txt"));
        EXPECT_FALSE(FileExists(target + L"\\a.txt.korv-partial"));
        MoveJournalEntry e;
        ASSERT_TRUE(f.journal.Find(r.journalId, e));
        EXPECT_EQ(e.state, korv::kMoveFailed);
        EXPECT_EQ(e.err, korv::WindowsErrorText(c.error));
        // Lifts the read-only flag so that the file can be deleted when the temporary folder is
        // cleared.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(SafeMoverAcrossDrives, ACopyThatCannotBeRemovedStaysPlannedForTheNextStart) {
    KORV_REQUIRE_SECOND_DRIVE(drive);
    struct Case {
        const char* what;
        int copyRefusals;  // deletes of the finished copy refused before one goes through
        int state;
        bool copyStays;
    };
    // With 2 refusals the third attempt removes the copy and the entry closes as failed. With 100
    // the attempts run out first. The entry then stays planned, because closing it would leave two
    // files that no later start looks at.
    for (const Case c : {Case{"removed on a later try", 2, korv::kMoveFailed, false},
                         Case{"never removed", 100, korv::kMovePlanned, true}}) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const std::wstring file = f.File(L"a.txt", "keep me");
        const std::wstring target = drive.NewFolder();
        const std::wstring copy = target + L"\\a.txt";
        // Declared outside the inner block because it is read after the seam has gone.
        int copyTries = 0;
        {
            // The block limits the refusals to the move. The recovery below has to delete the
            // source, so it needs the real operations again.
            MoverSeam seam({nullptr,
                            [&](const std::wstring& p) -> DWORD {
                                if (p == file) return ERROR_SHARING_VIOLATION;
                                if (p == copy && ++copyTries <= c.copyRefusals) return ERROR_ACCESS_DENIED;
                                return 0;
                            },
                            nullptr});
            const korv::MoveResult r = korv::SafeMoveFile(f.journal, file, target, L"rule-1", kNow);
            EXPECT_EQ(r.code, korv::kMoveBusy);
            EXPECT_EQ(ReadBytes(file), "keep me");
            EXPECT_EQ(FileExists(copy), c.copyStays);
            MoveJournalEntry e;
            ASSERT_TRUE(f.journal.Find(r.journalId, e));
            EXPECT_EQ(e.state, c.state);
        }
        // Shows that the hook met the path of the copy. Otherwise the case could pass without a
        // single attempt to remove it.
        EXPECT_GT(copyTries, 0);
        if (!c.copyStays) continue;
        // The next start finds source and a whole copy: the move is finished.
        MoveJournal next;
        next.Open(f.journalPath, 5000);
        // Source and copy are equal, so recovery finishes the move and deletes the source. The
        // attempt reported as busy ends as done.
        EXPECT_EQ(korv::RecoverMoves(next).done, 1);
        EXPECT_FALSE(FileExists(file));
        EXPECT_EQ(ReadBytes(copy), "keep me");
    }
}

TEST_F(SafeMoverAcrossDrives, ASourceChangedAfterItsCopyIsKept) {
    KORV_REQUIRE_SECOND_DRIVE(drive);
    struct Case {
        const char* what;
        bool sameSize;
    };
    // "first words" and "later words" both have 11 characters, so in the second case the size
    // gives nothing away and the write time has to reveal the change.
    for (const Case c : {Case{"grown", false}, Case{"rewritten, same size", true}}) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const std::wstring file = f.File(L"a.txt", "first words");
        const std::wstring target = drive.NewFolder();
        const std::string later = c.sameSize ? "later words" : "later words, and more of them";
        MoverSeam seam({[&](MoveStep s, const std::wstring&) {
                            // At this step the copy has its final name and the source still
                            // exists, which is the last moment at which a change to the source
                            // could be lost.
                            if (s != MoveStep::kRenamed) return;
                            // Written after the copy, before the source goes.
                            WriteBytes(file, later);
                            FILETIME t{};
                            // File times count units of 100 nanoseconds, so this adds ten seconds.
                            // Setting the time explicitly keeps the test independent of how fast
                            // it runs and how finely the drive stores times.
                            const uint64_t moved = korv::StatPath(file).mtime + 10 * 10000000ULL;
                            t.dwLowDateTime = static_cast<DWORD>(moved);
                            t.dwHighDateTime = static_cast<DWORD>(moved >> 32);
                            fw::UniqueHandle h(CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                                           OPEN_EXISTING, 0, nullptr));
                            SetFileTime(h.Get(), nullptr, nullptr, &t);
                        },
                        nullptr, nullptr});
        const korv::MoveResult r = korv::SafeMoveFile(f.journal, file, target, L"rule-1", kNow);
        EXPECT_EQ(r.code, korv::kMoveBusy);
        EXPECT_EQ(ReadBytes(file), later);
        // The copy holds the old content and is removed, so the changed source remains as the one
        // file.
        EXPECT_FALSE(FileExists(target + L"\\a.txt"));
        MoveJournalEntry e;
        ASSERT_TRUE(f.journal.Find(r.journalId, e));
        EXPECT_EQ(e.state, korv::kMoveFailed);
    }
}

TEST_F(SafeMoverAcrossDrives, FolderIsRefusedWithAFailedEntry) {
    KORV_REQUIRE_SECOND_DRIVE(drive);
    Fixture f;
    const std::wstring folder = f.src + L"\\Folder";
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteBytes(folder + L"\\inside.txt", "x");
    // Unlike the busy case, this refusal comes after the begin line: that a folder would cross
    // drives is found once the move is under way. The entry is therefore closed as failed and not
    // left planned.
    const korv::MoveResult r = korv::SafeMoveFile(f.journal, folder, drive.NewFolder(), L"rule-1", kNow);
    EXPECT_EQ(r.code, korv::kFolderAcross);
    EXPECT_EQ(r.error, ERROR_NOT_SAME_DEVICE);
    MoveJournalEntry e;
    ASSERT_TRUE(f.journal.Find(r.journalId, e));
    EXPECT_EQ(e.state, korv::kMoveFailed);
    EXPECT_TRUE(FileExists(folder + L"\\inside.txt"));
}

TEST_F(SafeMoverAcrossDrives, UndoCopiesBack) {
    KORV_REQUIRE_SECOND_DRIVE(drive);
    Fixture f;
    const std::wstring file = f.File(L"a.txt", "round trip");
    const korv::MoveResult r = korv::SafeMoveFile(f.journal, file, drive.NewFolder(), L"rule-1", kNow);
    ASSERT_EQ(r.code, korv::kMoved);
    // The way back crosses the drives as well, so it cannot be a plain rename and has to copy once
    // more.
    const korv::UndoMoveResult u = korv::UndoMove(f.journal, r.journalId, false);
    EXPECT_EQ(u.code, korv::kRestored);
    EXPECT_EQ(ReadBytes(file), "round trip");
    EXPECT_FALSE(FileExists(r.newPath));
}

// Undo on one drive: every refusal leaves the file where it is.
TEST(SafeMoverUndo, RefusalsAndForce) {
    struct Case {
        const char* what;
        int prepare;  // 0 nothing, 1 edit at target, 2 new file at old place, 3 delete target, 4 unreachable
        bool force;
        int code;
        int stateAfter;
        bool atOldPlace;
    };
    // A refusal leaves the entry as done, so the undo can be tried again later, perhaps with
    // force. A deleted target is lost for good, but one that is merely out of reach stays done,
    // because the file may return with its network. Force accepts an edited file, yet it does not
    // overwrite: with the old place taken, the file comes back under a free name.
    const std::vector<Case> cases = {
        {"plain", 0, false, korv::kRestored, korv::kMoveUndone, true},
        {"edited", 1, false, korv::kTargetChanged, korv::kMoveDone, false},
        {"edited, forced", 1, true, korv::kRestored, korv::kMoveUndone, true},
        {"old place taken", 2, false, korv::kOldPlaceTaken, korv::kMoveDone, false},
        {"old place taken, forced", 2, true, korv::kRestoredRenamed, korv::kMoveUndone, false},
        {"target deleted", 3, false, korv::kTargetGone, korv::kMoveLost, false},
        {"target out of reach", 4, false, korv::kUndoFailed, korv::kMoveDone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const std::wstring file = f.File(L"a.txt", "moved");
        const korv::MoveResult r = korv::SafeMoveFile(f.journal, file, f.dst, L"rule-1", kNow);
        ASSERT_EQ(r.code, korv::kMoved);
        DWORD unreachable = 0;
        if (c.prepare == 1) WriteBytes(r.newPath, "moved and edited");
        if (c.prepare == 2) WriteBytes(file, "newcomer");
        if (c.prepare == 3) DeleteFileW(r.newPath.c_str());
        if (c.prepare == 4) unreachable = ERROR_BAD_NETPATH;
        // Created after the move, so just the undo sees the target as unreachable. In the other
        // cases the hook returns 0 and changes nothing.
        MoverSeam seam(
            {nullptr, nullptr, [&](const std::wstring& p) -> DWORD { return p == r.newPath ? unreachable : 0; }});
        const korv::UndoMoveResult u = korv::UndoMove(f.journal, r.journalId, c.force);
        EXPECT_EQ(u.code, c.code);
        MoveJournalEntry e;
        ASSERT_TRUE(f.journal.Find(r.journalId, e));
        EXPECT_EQ(e.state, c.stateAfter);
        if (c.atOldPlace) {
            EXPECT_EQ(u.restoredPath, file);
        }
        if (c.code == korv::kRestoredRenamed) {
            // The newcomer keeps the name and its content, and the returning file takes the next
            // free number.
            EXPECT_EQ(u.restoredPath, f.src + L"\\a (2).txt");
            EXPECT_EQ(ReadBytes(u.restoredPath), "moved");
            EXPECT_EQ(ReadBytes(file), "newcomer");
        }
        // After a refusal the file must still be at the target. The case that deleted it is left
        // out, since there is nothing to find.
        if (c.code != korv::kRestored && c.code != korv::kRestoredRenamed && c.prepare != 3) {
            EXPECT_TRUE(FileExists(r.newPath));
        }
    }
}

TEST(SafeMoverUndo, IsWrittenAheadAndNotUndoableItself) {
    Fixture f;
    const std::wstring file = f.File(L"a.txt");
    const korv::MoveResult r = korv::SafeMoveFile(f.journal, file, f.dst, L"rule-1", kNow);
    ASSERT_EQ(r.code, korv::kMoved);
    std::vector<std::wstring> seen;
    // The hook runs inside the undo and opens the journal from disk, because the entry in memory
    // would not prove that it was written ahead.
    MoverSeam seam({[&](MoveStep s, const std::wstring&) {
                        if (s != MoveStep::kBegun) return;
                        // At the first step of the way back its entry is on disk already.
                        MoveJournal disk;
                        disk.Open(f.journalPath, 5000);
                        const auto entries = disk.Entries();
                        if (entries.size() == 2)
                            seen.push_back(entries[1].from + L"|" + entries[1].to + L"|" +
                                           std::to_wstring(entries[1].undoOf) + L"|" +
                                           korv::MoveStateWord(entries[1].state));
                    },
                    nullptr, nullptr});
    ASSERT_EQ(korv::UndoMove(f.journal, r.journalId, false).code, korv::kRestored);
    ASSERT_EQ(seen.size(), 1u);
    // The undo is journaled as a move of its own in the opposite direction, linked to the first by
    // its id. While it runs it is still planned, so recovery could settle it like any other move.
    EXPECT_EQ(seen[0], r.newPath + L"|" + file + L"|" + std::to_wstring(r.journalId) + L"|planned");
    const auto entries = f.journal.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].state, korv::kMoveUndone);
    EXPECT_EQ(entries[1].state, korv::kMoveDone);
    // Not even force helps here: the entry of an undo, an entry already undone and an unknown id
    // are all turned down. Otherwise an undo could be undone in turn and the file would wander
    // back and forth.
    EXPECT_EQ(korv::UndoMove(f.journal, entries[1].id, true).code, korv::kNotUndoable);
    EXPECT_EQ(korv::UndoMove(f.journal, entries[0].id, true).code, korv::kNotUndoable);
    EXPECT_EQ(korv::UndoMove(f.journal, 99, true).code, korv::kNotUndoable);
    EXPECT_TRUE(FileExists(file));
}

TEST(SafeMoverUndo, UndoMovesTakesTheFilterNewestFirst) {
    Fixture f;
    std::vector<int64_t> ids;
    // Files 0 and 2 belong to rule-1, files 1 and 3 to rule-2, and their times are 0, 100, 200 and
    // 300 after the start.
    for (int i = 0; i < 4; ++i) {
        const std::wstring file = f.File(L"f" + std::to_wstring(i) + L".txt");
        const korv::MoveResult r =
            korv::SafeMoveFile(f.journal, file, f.dst, i % 2 ? L"rule-2" : L"rule-1", kNow + i * 100);
        ids.push_back(r.journalId);
    }
    // The filter asks for rule-1 from one unit after the start. File 0 is too early, so file 2 is
    // the one left.
    const auto results = korv::UndoMoves(f.journal, {L"rule-1", kNow + 1}, false);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].journalId, ids[2]);
    // An empty rule and time 0 filter nothing. File 2 is already undone and the entry of its undo
    // does not count, which leaves files 3, 1 and 0 in that order.
    const auto rest = korv::UndoMoves(f.journal, {L"", 0}, false);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].journalId, ids[3]);
    EXPECT_EQ(rest[2].journalId, ids[0]);
    for (const auto& u : rest)
        EXPECT_EQ(u.code, korv::kRestored);
}

TEST(SafeMoverRecovery, LeavesWhatItCannotExaminePlanned) {
    Fixture f;
    const std::wstring file = f.File(L"a.txt");
    MoveJournalEntry e;
    e.rule = L"rule-1";
    e.from = file;
    e.to = f.dst + L"\\a.txt";
    // Begins an entry without moving anything, which is the state after a stop right behind the
    // begin line.
    const int64_t id = f.journal.Begin(e);
    {
        // While the target cannot be examined, a finished copy might be there. Deciding now could
        // close the entry wrongly, so it stays planned and is merely counted for checking.
        MoverSeam seam(
            {nullptr, nullptr, [&](const std::wstring& p) -> DWORD { return p == e.to ? ERROR_BAD_NETPATH : 0; }});
        const korv::RecoveryCounts c = korv::RecoverMoves(f.journal);
        EXPECT_EQ(c.toCheck, 1);
        EXPECT_EQ(c.reset + c.done + c.partialsRemoved, 0);
    }
    MoveJournalEntry after;
    ASSERT_TRUE(f.journal.Find(id, after));
    EXPECT_EQ(after.state, korv::kMovePlanned);
    // With the seam gone the target is plainly absent and the source present, so the same entry is
    // now reset.
    EXPECT_EQ(korv::RecoverMoves(f.journal).reset, 1);
    ASSERT_TRUE(f.journal.Find(id, after));
    EXPECT_EQ(after.err, L"unterbrochen, Quelle unveraendert");
}

TEST(SafeMoverRecovery, SourceThatCannotBeDeletedKeepsItsAttributes) {
    Fixture f;
    const std::wstring file = f.File(L"a.txt");
    CreateDirectoryW(f.dst.c_str(), nullptr);
    // CopyFileW carries the write time over, so the target counts as a complete copy and recovery
    // goes on to delete the source.
    ASSERT_TRUE(CopyFileW(file.c_str(), (f.dst + L"\\a.txt").c_str(), TRUE));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    const DWORD before = GetFileAttributesW(file.c_str());
    MoveJournalEntry e;
    e.from = file;
    e.to = f.dst + L"\\a.txt";
    const int64_t id = f.journal.Begin(e);
    MoverSeam seam(
        {nullptr, [&](const std::wstring& p) -> DWORD { return p == file ? ERROR_ACCESS_DENIED : 0; }, nullptr});
    const korv::RecoveryCounts c = korv::RecoverMoves(f.journal);
    EXPECT_EQ(c.toCheck, 1);
    // The refused delete must not leave the source without its read-only flag. The entry closes as
    // failed, with a text asking the user to look at both files.
    EXPECT_EQ(GetFileAttributesW(file.c_str()), before);
    MoveJournalEntry after;
    ASSERT_TRUE(f.journal.Find(id, after));
    EXPECT_EQ(after.state, korv::kMoveFailed);
    EXPECT_EQ(after.err, L"Quelle und Ziel vorhanden, bitte pruefen");
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SafeMoverRecovery, DecidesByWhatIsThere) {
    struct Case {
        const char* what;
        bool source;
        bool target;
        bool sameContent;
        int state;
        korv::RecoveryCounts counts;
    };
    // Source and target decide the outcome. Target alone means finished, source alone means not
    // started, and neither means lost. If both exist, equal files count as a finished copy and the
    // source is deleted, while different files are left for the user. The first three counts,
    // done, reset and to check, are compared.
    const std::vector<Case> cases = {
        {"finished", false, true, false, korv::kMoveDone, {1, 0, 0, 0}},
        {"never started", true, false, false, korv::kMoveFailed, {0, 1, 0, 0}},
        {"neither", false, false, false, korv::kMoveLost, {0, 0, 1, 0}},
        {"copy complete", true, true, true, korv::kMoveDone, {1, 0, 0, 0}},
        {"both differ", true, true, false, korv::kMoveFailed, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const std::wstring from = f.src + L"\\a.txt";
        const std::wstring to = f.dst + L"\\a.txt";
        CreateDirectoryW(f.dst.c_str(), nullptr);
        if (c.source) WriteBytes(from, "data");
        if (c.target) {
            // The copy has the size and write time of its source. In the other branch "other data"
            // is longer than "data", so the two cannot be mistaken for each other.
            if (c.source && c.sameContent)
                CopyFileW(from.c_str(), to.c_str(), TRUE);
            else
                WriteBytes(to, "other data");
        }
        MoveJournalEntry e;
        e.from = from;
        e.to = to;
        const int64_t id = f.journal.Begin(e);
        const korv::RecoveryCounts got = korv::RecoverMoves(f.journal);
        EXPECT_EQ(got.done, c.counts.done);
        EXPECT_EQ(got.reset, c.counts.reset);
        EXPECT_EQ(got.toCheck, c.counts.toCheck);
        MoveJournalEntry after;
        ASSERT_TRUE(f.journal.Find(id, after));
        EXPECT_EQ(after.state, c.state);
        if (c.sameContent) {
            EXPECT_FALSE(FileExists(from));
        }
        // When both files differ, recovery cannot know which one matters, so neither may be
        // removed.
        if (c.source && c.target && !c.sameContent) {
            EXPECT_TRUE(FileExists(from));
            EXPECT_TRUE(FileExists(to));
        }
    }
}

TEST(SafeMoverRecovery, PartialCopyWithoutItsSourceIsKeptAsTheTarget) {
    Fixture f;
    CreateDirectoryW(f.dst.c_str(), nullptr);
    const std::wstring to = f.dst + L"\\a.txt";
    // Normally a partial copy is debris. With the source gone it may hold all that is left of the
    // file, so it must not be deleted.
    WriteBytes(to + korv::kPartialSuffix, "the only copy");
    MoveJournalEntry e;
    e.from = f.src + L"\\a.txt";
    e.to = to;
    const int64_t id = f.journal.Begin(e);
    const korv::RecoveryCounts c = korv::RecoverMoves(f.journal);
    // The partial gets its final name, but nobody knows whether it is complete. It is therefore
    // counted for checking and its entry closes as failed, not as done.
    EXPECT_EQ(c.toCheck, 1);
    EXPECT_EQ(c.partialsRemoved, 0);
    EXPECT_EQ(ReadBytes(to), "the only copy");
    EXPECT_FALSE(FileExists(to + korv::kPartialSuffix));
    MoveJournalEntry after;
    ASSERT_TRUE(f.journal.Find(id, after));
    EXPECT_EQ(after.state, korv::kMoveFailed);
}

TEST(SafeMoverRecovery, SettledEntriesAreThinnedLikeTheRest) {
    TempDir dir;
    const std::wstring journalPath = dir / L"moves.jsonl";
    std::wstring text;
    // The journal is written by hand as one JSON object per line. Neither file of a pair exists,
    // so recovery must settle all four entries as lost.
    for (int i = 1; i <= 4; ++i) {
        MoveJournalEntry e;
        e.id = i;
        e.from = dir / (L"gone-" + std::to_wstring(i));
        e.to = dir / (L"moved-" + std::to_wstring(i));
        text += MoveJournalEntry::ToJson(e).ToString() + L"\n";
    }
    ASSERT_TRUE(korv::WriteFileAtomic(journalPath, text));
    MoveJournal journal;
    journal.Open(journalPath, 2);
    // The cap is 2, yet all four entries are loaded: planned ones are exempt, because dropping
    // them would drop unfinished moves.
    ASSERT_EQ(journal.Entries().size(), 4u);
    EXPECT_EQ(korv::RecoverMoves(journal).toCheck, 4);
    const auto kept = journal.Entries();
    // Once settled, the entries fall under the cap and the oldest go first, which leaves 3 and 4.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, 3);
    EXPECT_EQ(kept[1].state, korv::kMoveLost);
    MoveJournal reread;
    // Opened with a large cap, so finding two entries proves that the file itself was shortened
    // and not just the list in memory.
    reread.Open(journalPath, 5000);
    EXPECT_EQ(reread.Entries().size(), 2u);
}
