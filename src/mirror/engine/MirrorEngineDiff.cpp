// The difference computation of korv::MirrorEngine: the walkers as a dry run
// over copies of the pairs, counted per pair.
#include "mirror/engine/MirrorEngineImpl.h"

#include "mirror/engine/MirrorDryRun.h"
#include "mirror/engine/MirrorSystem.h"
#include "mirror/engine/PairRoots.h"

#include "core/Log.h"

#include <utility>

namespace korv {

namespace {

// Counts and lists the ops of one pair.
bool CountOp(MirrorPairDiff& diff, const MirrorOp& op, const MirrorControl& control) {
    bool counted = true;
    switch (op.kind) {
        case MirrorOpKind::New:
            if (op.isFolder) {
                // A new folder is neither counted nor listed, though the walk goes on below it and
                // its files count by themselves.
                counted = false;
            } else {
                ++diff.newCount;
                diff.bytes += op.size;
            }
            break;
        case MirrorOpKind::Changed:
            ++diff.changedCount;
            diff.bytes += op.size;
            break;
        case MirrorOpKind::Rename:
            // A rename counts as a change but adds no bytes.
            ++diff.changedCount;
            break;
        case MirrorOpKind::Delete:
            ++diff.deleteCount;
            break;
        case MirrorOpKind::KindClash:
        case MirrorOpKind::Unsyncable:
            ++diff.problemCount;
            break;
    }
    if (counted) {
        // The cap limits the list alone: 620 deletions give a deleteCount of 620, 500 listed ops
        // and truncated set.
        if (diff.ops.size() < kMaxDiffOps) {
            diff.ops.push_back(op);
        } else {
            diff.truncated = true;
        }
    }
    // The op at hand is still counted when a stop is requested; the false then ends the walk.
    return !control.stop;
}

}  // namespace

// Works on its own copies, so the model may change meanwhile. An exception leaving a thread would
// end the process, hence the catch around everything.
void MirrorEngine::Impl::DiffLoop(std::vector<MirrorPair> pairs, std::vector<MirrorOptions> options) noexcept {
    try {
        SetBackgroundMode(true);
        for (size_t i = 0; i < pairs.size() && !diffControl.stop; ++i) {
            SetControlPath(&diffControl, L"");
            // Filled locally and published in one piece under the lock, so readers do not see a
            // pair half counted.
            MirrorPairDiff diff;
            if (!pairs[i].enabled) {
                diff.done = true;
                diff.skipped = true;
            } else {
                if (const auto& seam = MirrorDiffPairSeam::Current()) seam(i, diffControl);
                const MirrorOpSink sink = [&](MirrorOp& op) { return CountOp(diff, op, diffControl); };
                std::wstring side;
                if (DryRunPair(pairs[i], ResolvePairPaths(pairs[i]), options[i], &diffControl, sink, &side)) {
                    diff.done = true;
                } else if (!side.empty()) {
                    // A failed walk that names a side lacked a root and counts as examined. With
                    // no side named it was stopped: done stays false, and the counts so far are
                    // still stored.
                    diff.done = true;
                    diff.unreachable = true;
                }
            }
            std::lock_guard<std::mutex> lock(diffMutex);
            if (i < diffResults.size()) diffResults[i] = std::move(diff);
        }
    } catch (...) {
        Log::Write(Log::kError, L"Spiegel: Unterschiedsberechnung mit Ausnahme beendet");
    }
    // Reached after an exception too, so the running flag does not stay set.
    std::lock_guard<std::mutex> lock(diffMutex);
    diffRunning = false;
}

void MirrorEngine::RequestDiff() {
    Impl& m = *m_impl;
    // The old thread must be joined first: it reads the control flags reset below, and assigning
    // to a joinable std::thread ends the process.
    CancelDiff();
    std::vector<MirrorPair> pairs;
    std::vector<MirrorOptions> options;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        pairs = m.pairs;
        options = m.effective;
    }
    m.diffControl.stop = false;
    m.diffControl.pause = false;
    std::lock_guard<std::mutex> lock(m.diffMutex);
    ++m.diffGeneration;
    m.diffRunning = true;
    // Sized before the thread starts, one empty result per pair, so each index in the loop has its
    // place.
    m.diffResults.assign(pairs.size(), MirrorPairDiff{});
    m.diffThread = std::thread(
        [&m, p = std::move(pairs), o = std::move(options)]() mutable { m.DiffLoop(std::move(p), std::move(o)); });
}

void MirrorEngine::CancelDiff() {
    Impl& m = *m_impl;
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m.diffMutex);
        m.diffControl.stop = true;
        // Moved out and joined without the lock, because the loop needs diffMutex to publish its
        // last result; joining under it would deadlock.
        thread = std::move(m.diffThread);
    }
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> lock(m.diffMutex);
    m.diffRunning = false;
}

void MirrorEngine::GetDiffProgress(bool& running, int32_t& generation, int32_t& donePairs) const {
    const Impl& m = *m_impl;
    std::lock_guard<std::mutex> lock(m.diffMutex);
    running = m.diffRunning;
    generation = m.diffGeneration;
    donePairs = 0;
    // Skipped and unreachable pairs count as done, a pair cut short by a stop does not.
    for (const MirrorPairDiff& d : m.diffResults)
        if (d.done) ++donePairs;
}

MirrorDiffResult MirrorEngine::GetDiffResult() const {
    Impl& m = *m_impl;
    MirrorDiffResult r;
    std::lock_guard<std::mutex> lock(m.diffMutex);
    r.running = m.diffRunning;
    r.generation = m.diffGeneration;
    r.pairs = m.diffResults;
    // The path is given only while running, since the control block may still hold the last folder
    // afterwards.
    if (r.running) r.currentPath = ControlPath(m.diffControl);
    return r;
}

}  // namespace korv
