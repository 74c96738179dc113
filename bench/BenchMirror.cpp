// The mirror widget's body: one paint of 50 pairs as cards (with throughput
// graphs), as the differences panel and as the history panel, and the state
// signature a quiet tick computes. The area paint's goal is 8 ms.
#include "Bench.h"

#include "fw/MemoryDc.h"
#include "mirror/engine/MirrorEngine.h"
#include "widgets/mirror/MirrorPaint.h"
#include "widgets/mirror/MirrorWidget.h"

#include <chrono>
#include <cstdio>

namespace {

// Fills one snapshot with 50 invented pairs and paints it into an off-screen bitmap, 200 times in
// each of three views, then prints the average time of a paint. No engine runs, so the figures
// cover painting alone. Between views only two flags of the snapshot change.
constexpr int kPairs = 50;
constexpr int kPaints = 200;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point t0, int rounds) { return korvbench::SecondsSince(t0) * 1000.0 / rounds; }

// Pairs, statuses, rows, samplers, differences and history each get one entry per round, so index
// i means the same pair in all of them.
korv::MirrorSnapshot Snapshot() {
    korv::MirrorSnapshot s;
    s.hasEngine = true;
    s.state = korv::kEngineRunning;
    for (int i = 0; i < kPairs; ++i) {
        korv::MirrorPair p;
        p.src = L"C:\\Users\\someone\\Documents\\Project " + std::to_wstring(i);
        p.dst = L"E:\\Backup\\Documents\\Project " + std::to_wstring(i);
        s.pairs.push_back(p);
        korv::PairStatus st;
        st.state = korv::PairState::Applying;
        st.copied = 40 + i;
        st.skipped = 3;
        st.errors = i % 3;
        st.bytes = 1000000ull * static_cast<uint64_t>(i + 1);
        st.currentOp = L"sub\\folder\\file " + std::to_wstring(i) + L".bin";
        s.statuses.push_back(st);
        s.rows.push_back({L"Synchronizing · copying " + st.currentOp, 1, L"Watching continuously", true});
        korv::ThroughputSampler t;
        // The total grows with the square of k, so the rate keeps rising: the first step adds
        // 100,000 bytes, the last one (3600 - 3481) * 100,000 = 11,900,000.
        for (uint64_t k = 0; k <= 60; ++k)
            t.Update(k * 1000, k * k * 100000);
        s.samplers.push_back(t);
        korv::MirrorPairDiff d;
        d.done = true;
        d.newCount = 12;
        d.changedCount = 4;
        d.bytes = 123456789;
        s.diff.pairs.push_back(d);
        korv::MirrorRunRecord run;
        // The LL suffix makes the product 64 bits wide. Runs of neighbouring pairs start 60,000 ms
        // apart.
        run.startMs = 1741608000000 + i * 60000LL;
        run.endMs = run.startMs + 5000;
        run.copied = 10;
        run.errors = 1;
        run.errorList = {{5, L"locked.db"}};
        s.history.push_back({run, run, run});
    }
    return s;
}

void Run() {
    const RECT body{0, 0, 420, 900};
    fw::MemoryDc dc(body.right, body.bottom);
    SetBkMode(dc.Hdc(), TRANSPARENT);
    korv::MirrorSnapshot s = Snapshot();
    const char* names[3] = {"cards", "differences", "history"};
    for (int view = 0; view < 3; ++view) {
        // View 0 leaves both flags false, which gives the cards.
        s.showDiff = view == 1;
        s.showHistory = view == 2;
        // One paint outside the timing, so work done only on a first paint stays out of the
        // average.
        korv::PaintMirrorSnapshot(dc.Hdc(), body, s, RGB(240, 240, 240), RGB(30, 34, 40), 96, false, 0);
        GdiFlush();
        const auto t0 = Clock::now();
        for (int i = 0; i < kPaints; ++i)
            korv::PaintMirrorSnapshot(dc.Hdc(), body, s, RGB(240, 240, 240), RGB(30, 34, 40), 96, false, 0);
        // GDI may hold drawing calls back in a batch. Without this flush the clock could be read
        // before the last of them are carried out.
        GdiFlush();
        std::printf("  PaintMirror of %d pairs, %s: %.3f ms (goal 8 ms)\n", kPairs, names[view], Ms(t0, kPaints));
    }
}

korvbench::Register reg(L"mirror", Run);

}  // namespace
