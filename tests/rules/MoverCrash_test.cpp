// Moves and undos killed at every step in a process of their own
// (korv_mover_helper.exe): at the next start the journal settles each entry,
// the file exists once with its content, no partial copy is left, and the
// move can still be undone.
#include "RulesTestSupport.h"
#include "support/SecondDrive.h"

#include "core/FileUtil.h"
#include "rules/SafeMover.h"
#include "support/MoverHelperRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::MoveJournal;
using korv::MoveJournalEntry;
using korvtest::FileExists;
using korvtest::ReadBytes;
using korvtest::TempDir;
using korvtest::WriteBytes;

namespace {

const std::string kContent(200000, 'c');

// Runs the helper until it stands at its step, then kills it there.
void RunAndKillAt(const std::wstring& args) {
    ASSERT_TRUE(korvtest::RunMoverHelperAndKill(args)) << "the helper did not reach its step";
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

struct CrashCase {
    const wchar_t* step;
    bool undo;  // killed on the way back of a finished move
    korv::RecoveryCounts counts;
    bool atTarget;  // where the file is after recovery
};

std::string Name(const CrashCase& c) { return (c.undo ? "undo at " : "move at ") + rulestest::Narrow(c.step); }

void CountPartials(const std::wstring& folder, int& n) {
    std::vector<korv::ListedFile> files;
    korv::ListFiles(folder, files);
    for (const auto& f : files)
        if (f.name.size() > 13 && f.name.substr(f.name.size() - 13) == korv::kPartialSuffix) ++n;
}

void RunCrashCase(const CrashCase& c, const std::wstring& targetFolder) {
    SCOPED_TRACE(Name(c));
    TempDir dir;
    const std::wstring journalPath = dir / L"moves.jsonl";
    const std::wstring source = dir / L"a.txt";
    const std::wstring target = targetFolder + L"\\a.txt";
    WriteBytes(source, kContent);
    int64_t movedId = 0;
    if (c.undo) {
        MoveJournal j;
        j.Open(journalPath, 5000);
        const korv::MoveResult r = korv::SafeMoveFile(j, source, targetFolder, L"rule-1", 1700000000);
        ASSERT_EQ(r.code, korv::kMoved);
        movedId = r.journalId;
        RunAndKillAt(L"undo " + Quoted(journalPath) + L" " + std::to_wstring(movedId) + L" " + c.step);
    } else {
        RunAndKillAt(L"move " + Quoted(journalPath) + L" " + Quoted(source) + L" " + Quoted(targetFolder) + L" " +
                     c.step);
    }

    MoveJournal journal;
    journal.Open(journalPath, 5000);
    const korv::RecoveryCounts got = korv::RecoverMoves(journal);
    EXPECT_EQ(got.done, c.counts.done);
    EXPECT_EQ(got.reset, c.counts.reset);
    EXPECT_EQ(got.toCheck, c.counts.toCheck);
    EXPECT_EQ(got.partialsRemoved, c.counts.partialsRemoved);
    for (const MoveJournalEntry& e : journal.Entries())
        EXPECT_NE(e.state, korv::kMovePlanned) << e.id;

    // Once, with its content, and no partial copy anywhere.
    EXPECT_EQ(FileExists(target), c.atTarget);
    EXPECT_EQ(FileExists(source), !c.atTarget);
    EXPECT_EQ(ReadBytes(c.atTarget ? target : source), kContent);
    int partials = 0;
    CountPartials(dir.Path(), partials);
    CountPartials(targetFolder, partials);
    EXPECT_EQ(partials, 0);

    // Settled a second time, nothing changes.
    const korv::RecoveryCounts again = korv::RecoverMoves(journal);
    EXPECT_EQ(again.done + again.reset + again.toCheck + again.partialsRemoved, 0);

    // The move can still be undone once its file stands at the target; an
    // undo that recovery finished marked its move undone.
    MoveJournalEntry moved;
    ASSERT_TRUE(journal.Find(1, moved));
    if (c.atTarget) {
        EXPECT_EQ(moved.state, korv::kMoveDone);
        const korv::UndoMoveResult u = korv::UndoMove(journal, 1, false);
        EXPECT_EQ(u.code, korv::kRestored);
        EXPECT_EQ(ReadBytes(source), kContent);
        EXPECT_FALSE(FileExists(target));
    } else {
        EXPECT_EQ(moved.state, c.undo ? korv::kMoveUndone : korv::kMoveFailed);
    }
    MoveJournal reread;
    reread.Open(journalPath, 5000);
    EXPECT_EQ(reread.Entries().size(), journal.Entries().size());
}

const std::vector<CrashCase> kOneDrive = {
    {L"begun", false, {0, 1, 0, 0}, false},  {L"renamed", false, {1, 0, 0, 0}, true},
    {L"state", false, {0, 0, 0, 0}, true},   {L"begun", true, {0, 1, 0, 0}, true},
    {L"renamed", true, {1, 0, 0, 0}, false}, {L"state", true, {0, 0, 0, 0}, false},
    {L"undone", true, {0, 0, 0, 0}, false},
};

const std::vector<CrashCase> kAcrossDrives = {
    {L"begun", false, {0, 1, 0, 0}, false},   {L"copy-half", false, {0, 1, 0, 1}, false},
    {L"copied", false, {0, 1, 0, 1}, false},  {L"flushed", false, {0, 1, 0, 1}, false},
    {L"renamed", false, {1, 0, 0, 0}, true},  {L"source-deleted", false, {1, 0, 0, 0}, true},
    {L"state", false, {0, 0, 0, 0}, true},    {L"begun", true, {0, 1, 0, 0}, true},
    {L"copy-half", true, {0, 1, 0, 1}, true}, {L"flushed", true, {0, 1, 0, 1}, true},
    {L"renamed", true, {1, 0, 0, 0}, false},  {L"source-deleted", true, {1, 0, 0, 0}, false},
    {L"state", true, {0, 0, 0, 0}, false},    {L"undone", true, {0, 0, 0, 0}, false},
};

}  // namespace

TEST(MoverCrash, OneDriveEveryStep) {
    for (const CrashCase& c : kOneDrive) {
        TempDir target;
        RunCrashCase(c, target.Path());
    }
}

TEST(MoverCrash, AcrossDrivesEveryStep) {
    korvtest::SecondDrive drive;
    KORV_REQUIRE_SECOND_DRIVE(drive);
    for (const CrashCase& c : kAcrossDrives)
        RunCrashCase(c, drive.NewFolder());
}
