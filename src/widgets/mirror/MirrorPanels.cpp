/*
 * Turns comparison results and run records into flat lists of coloured lines. Both builders walk
 * the pairs in order and open each with an unindented heading; the comparison then adds exactly
 * one result line, the history one line per run with its errors below it, or a single filler.
 * Results are matched to pairs by index, and every line carries that index so that it can be
 * traced back to its pair.
 */
#include "widgets/mirror/MirrorPanels.h"

#include "core/Texts.h"
#include "fw/FormatText.h"
#include "mirror/engine/MirrorTexts.h"
#include "mirror/engine/PairLabel.h"
#include "widgets/WidgetFormat.h"
#include "widgets/mirror/MirrorTimeText.h"

#include <algorithm>

namespace korv {

namespace {

// Limits the error lines, not the count: a run with 25 listed errors gets 10 lines below it, while
// its own line still shows the full number in errors.
constexpr size_t kErrorsPerRun = 10;

// There is no hour step, so minutes run on: 59 gives "59 s", 60 gives "1:00 min" and 3700 gives
// "61:40 min".
std::wstring DurationText(int64_t seconds) {
    if (seconds < 60) return fw::FormatText(L"%d s", {seconds});
    return fw::FormatText(L"%d:%02d min", {seconds / 60, seconds % 60});
}

}  // namespace

std::wstring MirrorDiffCountsText(const MirrorPairDiff& d) {
    std::wstring text = fw::FormatText(Tr(150), {d.newCount, d.changedCount, d.deleteCount});
    if (d.problemCount != 0) text += fw::FormatText(Tr(151), {d.problemCount});
    return text;
}

std::wstring MirrorRunCountsText(const MirrorRunRecord& run) {
    // A clock set back during a run would make the difference negative, so it is held at 0. Part
    // seconds are dropped: 1999 ms counts as 1 s.
    const int64_t seconds = std::max<int64_t>(0, (run.endMs - run.startMs) / 1000);
    return fw::FormatText(Tr(673), {FormatLocalStamp(run.startMs), run.copied, run.deleted, run.skipped, run.errors,
                                    FormatByteSize(static_cast<double>(run.bytes)), DurationText(seconds)});
}

std::wstring MirrorRunText(const MirrorRunRecord& run) {
    std::wstring text = MirrorRunCountsText(run);
    if (run.held) text += L" · " + fw::FormatText(Tr(674), {run.heldCount});
    if (run.failed) text += std::wstring(L" · ") + Tr(675);
    return text;
}

int32_t MirrorRunSeverity(const MirrorRunRecord& run) {
    // Errors outrank held deletions: a run with both is 3. The numbers are those of the kSeverity
    // constants and are used as the glyph and to pick the colour.
    if (run.errors > 0 || run.failed) return 3;
    return run.held ? 2 : 1;
}

std::wstring MirrorRunErrorText(int32_t code, const std::wstring& path) {
    return fw::FormatText(Tr(676),
                          {path.empty() ? std::wstring(L"-") : path, Win32ErrorText(static_cast<uint32_t>(code))});
}

std::vector<MirrorPanelLine> MirrorDiffLines(const std::vector<MirrorPair>& pairs, const MirrorDiffResult& diff,
                                             const MirrorPalette& pal) {
    std::vector<MirrorPanelLine> lines;
    // Set once a line has shown the path being searched, so that among several unfinished pairs
    // the first one shows it and the others show the waiting text.
    bool searchShown = false;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        lines.push_back({FormatPairText(pairs[i]), pal.text, -1, false, index});
        MirrorPanelLine line{{}, pal.neutral, -1, true, index};
        // The result can hold fewer entries than there are pairs; a pair beyond its end is treated
        // like one that is not done.
        const MirrorPairDiff* d = i < diff.pairs.size() ? &diff.pairs[i] : nullptr;
        if (d && d->done && d->skipped) {
            line.text = Tr(616);
        } else if (d && d->done && d->unreachable) {
            line.text = Tr(153);
            line.colour = pal.error;
        } else if (d && d->done) {
            // Problems count too, so a pair with 0 new, 0 changed, 0 deletions and 1 problem gets
            // the attention colour instead of the text for no differences.
            if (d->newCount + d->changedCount + d->deleteCount + d->problemCount > 0) {
                line.text = MirrorDiffCountsText(*d);
                if (d->bytes > 0) line.text += L" · " + FormatByteSize(static_cast<double>(d->bytes));
                line.text += std::wstring(L" · ") + Tr(867);
                line.colour = pal.attention;
            } else {
                line.text = Tr(149);
                line.colour = pal.ok;
            }
        } else if (diff.running && !searchShown) {
            searchShown = true;
            line.text = fw::FormatText(Tr(866), {L"\\" + diff.currentPath});
        } else {
            searchShown = searchShown || diff.running;
            line.text = Tr(148);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<MirrorPanelLine> MirrorHistoryLines(const std::vector<MirrorPair>& pairs,
                                                const std::vector<std::vector<MirrorRunRecord>>& history,
                                                bool errorsOnly, const MirrorPalette& pal) {
    std::vector<MirrorPanelLine> lines;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        lines.push_back({FormatPairText(pairs[i]), pal.text, -1, false, index});
        bool any = false;
        if (i < history.size()) {
            for (const MirrorRunRecord& run : history[i]) {
                // Held deletions alone do not pass the filter. Skipped runs leave any false, so a
                // pair whose runs are all filtered out still gets the filler line below.
                if (errorsOnly && run.errors == 0 && !run.failed) continue;
                any = true;
                const int32_t severity = MirrorRunSeverity(run);
                lines.push_back({MirrorRunText(run), pal.Severity(severity), severity, false, index});
                const size_t errors = std::min(run.errorList.size(), kErrorsPerRun);
                for (size_t k = 0; k < errors; ++k)
                    lines.push_back({MirrorRunErrorText(run.errorList[k].first, run.errorList[k].second), pal.error, -1,
                                     true, index});
            }
        }
        if (!any) lines.push_back({Tr(672), pal.neutral, -1, true, index});
    }
    return lines;
}

}  // namespace korv
