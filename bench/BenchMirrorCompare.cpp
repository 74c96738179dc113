// The compare dialog's rows at the size of its row limit.
// "mirror-compare-rows": ApplyFilterAndSort over 200,000 rows with a search
// text, and sorted by each column.
// "mirror-compare-handover": 200,000 rows handed from a worker thread to the
// UI side in batches, each batch filtered and sorted as the dialog does.
#include "Bench.h"

#include "mirror/ui/CompareHandOver.h"
#include "mirror/ui/CompareList.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Makes 200,000 compare rows from their index alone, so each run works on the same data, and times
// two things with them. RunRows measures filtering, sorting and summing up a finished list.
// RunHandOver lets a worker push the rows one by one while the calling thread collects them in
// batches and sorts again after each, and reports the fastest of three rounds.
constexpr size_t kRows = 200000;

korv::CompareRow MakeRow(size_t i) {
    static const wchar_t* const kFolders[] = {L"Projekte\\Korvala\\src", L"Fotos 2024\\Urlaub", L"Dokumente",
                                              L"Rechnungen\\2025",       L"node_modules\\lib",  L"Musik\\Alben"};
    static const korv::MirrorOpKind kKinds[] = {korv::MirrorOpKind::New, korv::MirrorOpKind::Changed,
                                                korv::MirrorOpKind::Delete, korv::MirrorOpKind::New,
                                                korv::MirrorOpKind::Unsyncable};
    korv::CompareRow r;
    r.op.kind = kKinds[i % 5];
    // 7919 shares no factor with 200,000, so each row gets its own number and the numbers come in
    // scattered order: row 1 gets 7919, row 26 gets 205894 - 200000 = 5894. Sorting by path
    // therefore has real work to do.
    r.op.relPath = std::wstring(kFolders[i % 6]) + L"\\Datei_" + std::to_wstring(i * 7919 % kRows) + L".dat";
    // A deletion has no source side and a new file no target side; the other kinds have both.
    r.op.hasSource = r.op.kind != korv::MirrorOpKind::Delete;
    r.op.hasTarget = r.op.kind != korv::MirrorOpKind::New;
    r.op.sourceSize = (i * 2654435761u) % 10000000;
    r.op.targetSize = (i * 40503u) % 5000000;
    r.op.size = r.op.sourceSize;
    r.pairIndex = static_cast<int32_t>(i % 3);
    // DefaultAction is asked of the row itself, so the operation must be filled in first.
    r.action = r.defaultAction = r.DefaultAction(true);
    r.lowerPath = korv::ToLower(r.op.relPath);
    return r;
}

std::vector<korv::CompareRow> MakeRows() {
    std::vector<korv::CompareRow> rows;
    rows.reserve(kRows);
    for (size_t i = 0; i < kRows; ++i)
        rows.push_back(MakeRow(i));
    return rows;
}

void RunRows() {
    const std::vector<korv::CompareRow> rows = MakeRows();
    std::vector<int32_t> visible;
    korv::CompareFilter search;
    // Lower case, like `lowerPath`. Row 13, for one, lies in the Urlaub folder and has the number
    // 102947, so its lower-case path holds this text.
    search.search = L"urlaub\\datei_1";
    const double s = korvbench::BestSeconds(
        3, [&] { korv::ApplyFilterAndSort(rows, search, korv::kCompareColPath, true, visible); });
    std::printf("ApplyFilterAndSort %zu rows, search \"urlaub\\datei_1\" (%zu shown): %.1f ms (best of 3)\n",
                rows.size(), visible.size(), s * 1000.0);
    // Read by column number, so it needs a name for each column below kCompareColumnCount, in the
    // same order.
    static const wchar_t* const kNames[] = {L"Action", L"Kind", L"Path", L"Source", L"Target"};
    for (int column = 0; column < korv::kCompareColumnCount; ++column) {
        for (const bool ascending : {true, false}) {
            const double t =
                korvbench::BestSeconds(3, [&] { korv::ApplyFilterAndSort(rows, {}, column, ascending, visible); });
            std::printf("ApplyFilterAndSort %zu rows by %ls %s: %.1f ms (best of 3)\n", rows.size(), kNames[column],
                        ascending ? "ascending" : "descending", t * 1000.0);
        }
    }
    korv::CompareSummary summary;
    const double t = korvbench::BestSeconds(3, [&] { summary = korv::SummarizeRows(rows); });
    std::printf("SummarizeRows %zu rows (%d runnable): %.1f ms (best of 3)\n", rows.size(), summary.Runnable(),
                t * 1000.0);
}

// `rows` grows with each batch and the whole list so far is sorted again, so later batches cost
// more than early ones.
void RunHandOver() {
    const std::vector<korv::CompareRow> source = MakeRows();
    double best = 1e30;
    int bestBatches = 0;
    double bestFilterMs = 0;
    for (int round = 0; round < 3; ++round) {
        korv::CompareHandOver handOver;
        std::vector<korv::CompareRow> rows;
        std::vector<int32_t> visible;
        std::atomic<bool> done{false};
        int batches = 0;
        double filterSeconds = 0;
        const auto t0 = std::chrono::steady_clock::now();
        std::thread worker([&] {
            for (const korv::CompareRow& r : source)
                handOver.Push(r);
            // Set after the last Push, so whoever reads true knows that all rows have been handed
            // in.
            done = true;
        });
        // The UI side polls at the dialog's timer rate; every due batch is
        // filtered and sorted.
        for (;;) {
            // Read before Flush. If it were read afterwards, rows pushed in between could be
            // missed and the loop would still end.
            const bool last = done.load();
            // Milliseconds since the round began serve as the clock for Flush.
            const uint64_t now = static_cast<uint64_t>(korvbench::SecondsSince(t0) * 1000.0);
            if (handOver.Flush(rows, last, now)) {
                ++batches;
                filterSeconds += korvbench::TimeOnce(
                    [&] { korv::ApplyFilterAndSort(rows, {}, korv::kCompareColPath, true, visible); });
            }
            if (last) break;
            // The total time includes these waits, so it moves in steps of roughly 150 ms rather
            // than showing pure work.
            Sleep(150);
        }
        worker.join();
        const double s = korvbench::SecondsSince(t0);
        // Batch count and sorting time are taken from the fastest round, so the three printed
        // figures belong together.
        if (s < best) {
            best = s;
            bestBatches = batches;
            bestFilterMs = filterSeconds * 1000.0;
        }
        if (rows.size() != source.size()) std::printf("lost rows: %zu of %zu\n", rows.size(), source.size());
    }
    std::printf(
        "hand-over of %zu rows: %.1f ms in all, %d batches, %.1f ms of them filtering and sorting (best of 3)\n",
        source.size(), best * 1000.0, bestBatches, bestFilterMs);
}

const korvbench::Register kRegisterRows(L"mirror-compare-rows", RunRows);
const korvbench::Register kRegisterHandOver(L"mirror-compare-handover", RunHandOver);

}  // namespace
