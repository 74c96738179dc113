// Journaled moves and the intake. "moves": 1,000 files moved with the safe
// mover on one drive and, when KORV_BENCH_OTHER_DRIVE names a folder on
// another volume, across drives; then the journal opened and recovered; then
// a journal of 50,000 entries opened, and one of 50,000 planned entries
// (begun, never settled, their files gone) opened and recovered.
// "intake": 5,000 files dropped at once into a watched folder, timed to the
// last batch with the default settle time.
#include "Bench.h"

#include "core/FileUtil.h"
#include "rules/Inbox.h"
#include "rules/SafeMover.h"
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Makes small files, moves them through a journal and times that journal as it is opened and
// recovered, first with its moves settled and then rewritten as if none had been. Two generated
// journals repeat this at a larger scale without any files behind them. The intake benchmark
// starts an inbox on an empty folder, fills the folder and waits until the batches add up to the
// number dropped. Temporary folders hold the work, apart from the target on another drive, which
// is removed by hand.
constexpr int kMoves = 1000;
constexpr int kDropped = 5000;
constexpr int kLargeJournal = 50000;

// Returns the paths in the order of creation; the index in the name keeps them apart.
std::vector<std::wstring> MakeFiles(const std::wstring& folder, int count, size_t bytes) {
    korv::EnsureDirectory(folder);
    std::vector<std::wstring> paths;
    const std::wstring body(bytes, L'm');
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + L"\\file-" + std::to_wstring(i) + L".dat");
        korv::WriteFileAtomic(paths.back(), body);
    }
    return paths;
}

// The files are made while the arguments are evaluated, before the clock starts, so only the moves
// are timed. A move counts when its code is 0, and the rate rests on those alone: 990 of 1,000
// moved in 2 s print as 495 moves/s.
void MoveAll(const wchar_t* what, korv::MoveJournal& journal, const std::vector<std::wstring>& files,
             const std::wstring& target) {
    int moved = 0;
    const double s = korvbench::TimeOnce([&] {
        for (const std::wstring& f : files)
            moved += korv::SafeMoveFile(journal, f, target, L"rule-1", 1700000000).code == 0;
    });
    std::printf("%ls: %d of %d moved, %.0f moves/s\n", what, moved, static_cast<int>(files.size()), moved / s);
}

// A begin line for every entry and, unless the entries stay planned, a state
// line for each after all begin lines, as a long run of moves leaves them.
std::wstring LargeJournalText(const std::wstring& dir, bool planned) {
    std::wstring text;
    for (int i = 1; i <= kLargeJournal; ++i) {
        korv::MoveJournalEntry e;
        // Ids run from 1 and must match those of the state lines below, which name their entry by
        // id alone.
        e.id = i;
        e.rule = L"rule-1";
        // Nothing creates the folder "gone", so recovery finds neither the source nor the target
        // of an entry.
        e.from = dir + L"\\gone\\from-" + std::to_wstring(i) + L".dat";
        e.to = dir + L"\\gone\\to-" + std::to_wstring(i) + L".dat";
        e.ts = 1700000000 + i;
        text += korv::MoveJournalEntry::ToJson(e).ToString() + L"\n";
    }
    // Without state lines every entry stays as it was begun, which is the journal a crash would
    // leave.
    if (planned) return text;
    for (int i = 1; i <= kLargeJournal; ++i)
        text += L"{\"op\":\"state\",\"id\":" + std::to_wstring(i) +
                L",\"state\":\"done\",\"size\":4096,\"mtime\":\"133000000000000000\"}\n";
    return text;
}

// The inner block ends the first journal before the same path is overwritten with the planned
// entries.
void RunLargeJournal(const std::wstring& dir) {
    const std::wstring path = dir + L"\\large.jsonl";
    korv::WriteFileAtomic(path, LargeJournalText(dir, false));
    {
        korv::MoveJournal journal;
        const double open = korvbench::TimeOnce([&] { journal.Open(path, kLargeJournal); });
        std::printf("MoveJournal::Open of %d settled entries: %.1f ms\n", kLargeJournal, open * 1000);
    }
    korv::WriteFileAtomic(path, LargeJournalText(dir, true));
    korv::MoveJournal journal;
    // Opened with 5000 here, against kLargeJournal above; the line printed after recovery shows
    // how many entries the journal holds then.
    const double open = korvbench::TimeOnce([&] { journal.Open(path, 5000); });
    korv::RecoveryCounts counts;
    const double recovered = korvbench::TimeOnce([&] { counts = korv::RecoverMoves(journal); });
    std::printf("MoveJournal::Open of %d planned: %.1f ms; RecoverMoves: %.1f ms (%d to check), %zu entries kept\n",
                kLargeJournal, open * 1000, recovered * 1000, counts.toCheck, journal.Entries().size());
}

void RunMoves() {
    const korvtest::TempDir temp;
    const std::wstring& dir = temp.Path();
    const std::wstring journalPath = dir + L"\\moves.jsonl";
    {
        // This journal lives only in the block, so the one opened below reads everything from the
        // file.
        korv::MoveJournal journal;
        journal.Open(journalPath, 5000);
        MoveAll(L"one drive, 4 KB files", journal, MakeFiles(dir + L"\\in", kMoves, 4096), dir + L"\\out");
        const auto other = korv::ReadEnvironmentVariable(L"KORV_BENCH_OTHER_DRIVE");
        // A variable that is set but empty counts as not set.
        if (other && !other->empty()) {
            // The process id keeps two runs at the same time out of each other's folder.
            const std::wstring target = *other + L"\\korvbench-moves-" + std::to_wstring(GetCurrentProcessId());
            MoveAll(L"across drives, 4 KB files", journal, MakeFiles(dir + L"\\in2", kMoves, 4096), target);
            // The target lies outside the temporary folder, so it has to be removed here. Its
            // files are therefore missing when the planned entries are recovered below.
            korvtest::RemoveTree(target);
        } else {
            std::printf("across drives: set KORV_BENCH_OTHER_DRIVE to a folder on another volume\n");
        }
    }
    korv::MoveJournal journal;
    const double open = korvbench::TimeOnce([&] { journal.Open(journalPath, 5000); });
    std::printf("MoveJournal::Open of %zu entries: %.1f ms\n", journal.Entries().size(), open * 1000);
    korv::RecoveryCounts counts;
    // The moves above are settled, so this is the cost of a recovery that has nothing to do.
    const double settled = korvbench::TimeOnce([&] { counts = korv::RecoverMoves(journal); });
    std::printf("RecoverMoves, nothing planned: %.1f ms\n", settled * 1000);

    // The same moves as a crash would leave them: begun, never settled.
    std::wstring planned;
    for (const korv::MoveJournalEntry& e : journal.Entries())
        planned += korv::MoveJournalEntry::ToJson(e).ToString() + L"\n";
    // Writing only the begin lines drops the settled states. The files of the first run lie at
    // their targets, while those moved across drives are gone, so with the other drive set
    // recovery meets both cases. The text is complete before the file is replaced and the same
    // journal object opens it again.
    korv::WriteFileAtomic(journalPath, planned);
    const double reopen = korvbench::TimeOnce([&] { journal.Open(journalPath, 5000); });
    const double recovered = korvbench::TimeOnce([&] { counts = korv::RecoverMoves(journal); });
    std::printf("MoveJournal::Open of %zu planned: %.1f ms; RecoverMoves: %.1f ms (%d done, %d to check)\n",
                journal.Entries().size(), reopen * 1000, recovered * 1000, counts.done, counts.toCheck);
    RunLargeJournal(dir);
}

void RunIntake() {
    const korvtest::TempDir temp;
    const std::wstring& dir = temp.Path();
    // The handler runs on another thread while this one sleeps, hence the atomics. What it
    // captures by reference is declared before the inbox, so it is destroyed after it.
    std::atomic<int> got{0};
    std::atomic<int> batches{0};
    auto last = std::chrono::steady_clock::now();
    std::atomic<bool> done{false};
    korv::Inbox inbox;
    // The inbox starts before the first file is written, so that all of them arrive in a folder
    // already watched.
    inbox.StartBatch(
        {dir},
        [&](const std::vector<korv::FileInfo>& batch) {
            ++batches;
            // The sum and the test are one step on the value just added. Batches of 3,000 and
            // 2,000 give 3,000, which is too few, and then 5,000, which ends the wait.
            if ((got += static_cast<int>(batch.size())) >= kDropped) {
                // The time is stored before done is set, and the other thread reads it only after
                // it has seen done. As last is not atomic, turning the two lines round would break
                // this.
                last = std::chrono::steady_clock::now();
                done = true;
            }
        },
        korv::Inbox::Options{});
    const auto t0 = std::chrono::steady_clock::now();
    MakeFiles(dir, kDropped, 100);
    const double dropped = korvbench::SecondsSince(t0);
    // The limit counts from the end of the drop, while the time printed counts from its start and
    // so includes both the drop and the settling.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done && std::chrono::steady_clock::now() < limit)
        Sleep(10);
    // Stopped before the results are read, also when the limit has passed.
    inbox.Stop();
    if (!done) {
        std::printf("intake: only %d of %d files within 5 minutes\n", got.load(), kDropped);
    } else {
        std::printf("intake of %d files (dropped in %.2f s, settle 1500 ms): last batch after %.2f s, %d batches\n",
                    kDropped, dropped, std::chrono::duration<double>(last - t0).count(), batches.load());
    }
}

}  // namespace

static korvbench::Register regMoves(L"moves", &RunMoves);
static korvbench::Register regIntake(L"intake", &RunIntake);
