// The mirror widget's side of the detail popup: which popup a click opens,
// the two providers that fill it from the engine and the pair's files, and
// the action they offer.
#include "widgets/mirror/MirrorWidget.h"

#include "core/DialogPalette.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "mirror/engine/MirrorTexts.h"
#include "mirror/engine/PairLabel.h"
#include "widgets/WidgetFormat.h"
#include "widgets/mirror/MirrorDetailLines.h"

#include <memory>

namespace korv {

namespace {

// Keeps the two popups of one pair apart by key: pair 3 opens its details as 3 and its differences
// as 1003. The ranges stay separate up to 1000 pairs.
constexpr int32_t kDiffPopupBase = 1000;
// Limit for the pair popup, where the differences share the space with status and runs; the
// differences popup uses kMaxDiffOps.
constexpr size_t kPairPopupOps = 12;

MirrorDetailLine Label(int text, std::wstring value, int32_t severity = 0) {
    return {kDetailLabel, Tr(text), std::move(value), severity};
}

MirrorDetailLine Heading(int text) { return {kDetailHeading, Tr(text), {}, 0}; }

MirrorDetailLine Spacer() { return {kDetailSpacer, {}, {}, 0}; }

// With a stopped engine the action has to start it first, so the line reads differently.
MirrorDetailLine ActionLine(bool stopped) { return {kDetailAction, Tr(stopped ? 107 : 689), {}, 0}; }

std::wstring PerSecond(double bytes) { return FormatByteSize(bytes) + L"/s"; }

}  // namespace

bool MirrorWidget::OnMouse(UINT msg, POINT client, UINT) {
    // The area hands over only clicks that met none of its widget buttons.
    return msg == WM_LBUTTONUP && MirrorDetailClick(client);
}

// Answers true only once a popup has been asked for, so a click elsewhere stays unhandled. The
// history view has no part in this: its panel lays out no hit areas.
bool MirrorWidget::MirrorDetailClick(POINT client) {
    if (!m_mirrorEngine || !m_host.BodyVisible() || m_mirrorShowHistory) return false;
    const int32_t i = MirrorPairHitTest(client);
    if (i < 0 || static_cast<size_t>(i) >= Pairs().size()) return false;
    const HWND owner = m_host.Window();
    RECT anchor{};
    if (owner) GetWindowRect(owner, &anchor);
    if (m_mirrorShowDiff) {
        ShowMirrorDetailPopup(i + kDiffPopupBase, owner, anchor, m_host.Dpi(), IsDarkTheme(),
                              [this, i] { return MirrorDiffDetail(i); });
    } else {
        // The closure shares ownership of the cache, so it lives as long as the provider does.
        // Each opening starts with a new one, which makes the first fill read the run log.
        auto cache = std::make_shared<MirrorRunCache>();
        ShowMirrorDetailPopup(i, owner, anchor, m_host.Dpi(), IsDarkTheme(),
                              [this, i, cache] { return MirrorPairDetail(i, *cache); });
    }
    return true;
}

// The order matters: a paused engine is resumed and a stopped one started before SyncPairNow,
// whose result the toast reports. The start flag was fixed when the popup was filled, while the
// pause is looked up at the click.
void MirrorWidget::SyncPairFromDetail(size_t index, bool start) {
    if (!m_mirrorEngine) return;
    MirrorEngine& e = *m_mirrorEngine;
    if (e.GetState() == kEnginePaused) e.Resume();
    if (start) e.Start();
    // The toast tells what happened: a paused or disabled pair starts no pass.
    ToastStarted(e.SyncPairNow(index), 1);
    Refresh();
}

// Checks engine and index itself, since it runs from a stored closure and the pairs may have
// changed since the click; it then returns empty data.
MirrorDetailData MirrorWidget::MirrorDiffDetail(int32_t index) {
    MirrorDetailData data;
    if (!m_mirrorEngine || index < 0 || static_cast<size_t>(index) >= Pairs().size()) return data;
    const size_t i = static_cast<size_t>(index);
    const MirrorPair& pair = Pairs()[i];
    const bool stopped = m_mirrorEngine->GetState() == kEngineStopped;
    if (pair.enabled) {
        data.action = [this, i, stopped] { SyncPairFromDetail(i, stopped); };
        data.lines.push_back(ActionLine(stopped));
    }
    data.lines.push_back({kDetailHeading, FormatPairText(pair), {}, 0});
    // Held in a local for the rest of the fill, as the lines are made from a reference into it.
    const MirrorDiffResult diff = m_mirrorEngine->GetDiffResult();
    if (i < diff.pairs.size() && diff.pairs[i].done)
        AppendMirrorDiffDetail(data.lines, diff.pairs[i], kMaxDiffOps, true);
    else
        data.lines.push_back({kDetailText, Tr(148), {}, 0});
    return data;
}

MirrorDetailData MirrorWidget::MirrorPairDetail(int32_t index, MirrorRunCache& cache) {
    MirrorDetailData data;
    if (!m_mirrorEngine || index < 0 || static_cast<size_t>(index) >= Pairs().size()) return data;
    MirrorEngine& e = *m_mirrorEngine;
    const size_t i = static_cast<size_t>(index);
    const MirrorPair& pair = Pairs()[i];
    // The status pointer leads into this local list, so the list has to outlive its uses below. It
    // is null while there are fewer statuses than pairs.
    const std::vector<PairStatus> statuses = e.GetPairStatuses();
    const PairStatus* status = i < statuses.size() ? &statuses[i] : nullptr;
    const int state = e.GetState();
    const MirrorPairRow row = MirrorPairStatusText(index, status, state);

    // Opening the popup, and every finished pass after it, reads the runs
    // and asks for the differences anew.
    const int32_t runs = e.GetRunCounter();
    if (runs != cache.lastRunCounter) {
        cache.lastRunCounter = runs;
        // A failed read empties the cache, so no runs of an earlier read stay on show.
        if (!ReadRunLog(m_mirrorStateFolder, pair, cache.runs)) cache.runs.clear();
        // The result is fetched further down; while the pair is not done there, a single text line
        // takes its place.
        e.RequestDiff();
    }
    const MirrorOptions options = EffectivePairOptions(MirrorAreaOptions(), pair);

    const bool stopped = state == kEngineStopped;
    if (pair.enabled) {
        data.action = [this, i, stopped] { SyncPairFromDetail(i, stopped); };
        data.lines.push_back(ActionLine(stopped));
    }
    data.lines.push_back(Heading(856));
    data.lines.push_back(Label(854, pair.src));
    data.lines.push_back(Label(855, pair.dst));
    data.lines.push_back(Label(857, MirrorModeText(options.mode) + L" · " + ScheduleText(options)));
    data.lines.push_back(Label(856, SeverityMark(row.severity) + row.text, row.severity));
    if (!row.detail.empty()) data.lines.push_back(Label(896, row.detail));
    if (status && !status->currentOp.empty()) data.lines.push_back(Label(865, status->currentOp));

    data.lines.push_back(Spacer());
    data.lines.push_back(Heading(852));
    data.lines.push_back({kDetailGraph, {}, {}, 0});
    // The graph line is already added; without a sampler its samples and rate text stay empty.
    if (i < m_mirrorSamplers.size()) {
        const ThroughputSampler& sampler = m_mirrorSamplers[i];
        data.samples = sampler.Stored();
        data.graphText = PerSecond(sampler.Latest());
        data.lines.push_back(Label(863, PerSecond(sampler.Peak())));
    }
    if (status) {
        std::wstring totals = fw::FormatText(Tr(853), {status->copied, status->skipped, status->errors});
        // The totals text gets no deletion count, so a second one that has it is added when
        // anything was deleted.
        if (status->deleted != 0)
            totals += L" · " + fw::FormatText(Tr(146), {status->copied, status->deleted, status->errors});
        data.lines.push_back(Label(862, std::move(totals)));
        data.lines.push_back(Label(864, FormatByteSize(static_cast<double>(status->bytes))));
    }

    data.lines.push_back(Spacer());
    data.lines.push_back(Heading(858));
    AppendMirrorRunDetail(data.lines, cache.runs);

    data.lines.push_back(Spacer());
    data.lines.push_back(Heading(860));
    const MirrorDiffResult diff = e.GetDiffResult();
    // Set only for a finished comparison. Skipped and unreachable are tested before the counts,
    // since a pair with zero counts would otherwise end at the line marked ok.
    const MirrorPairDiff* d = i < diff.pairs.size() && diff.pairs[i].done ? &diff.pairs[i] : nullptr;
    if (!d) {
        data.lines.push_back({kDetailText, Tr(148), {}, 0});
    } else if (d->skipped) {
        data.lines.push_back({kDetailText, Tr(616), {}, 0});
    } else if (d->unreachable) {
        data.lines.push_back({kDetailText, SeverityMark(kSeverityError) + std::wstring(Tr(153)), {}, kSeverityError});
    } else if (d->newCount + d->changedCount + d->deleteCount + d->problemCount > 0) {
        AppendMirrorDiffDetail(data.lines, *d, kPairPopupOps, false);
    } else {
        data.lines.push_back({kDetailText, SeverityMark(kSeverityOk) + std::wstring(Tr(861)), {}, kSeverityOk});
    }
    return data;
}

}  // namespace korv
