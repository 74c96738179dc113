/*
 * Turns mirror operations and logged runs into popup lines that carry a text and a severity. The
 * two append functions add to the caller's list and leave what is already there, so a provider can
 * put its own headings around them. Both cut long lists: operations at the caller's limit, runs
 * and their errors at the two constants here.
 */
#include "widgets/mirror/MirrorDetailLines.h"

#include "core/Texts.h"
#include "widgets/WidgetFormat.h"
#include "widgets/mirror/MirrorPairRow.h"
#include "widgets/mirror/MirrorPanels.h"

#include <algorithm>

namespace korv {

namespace {

constexpr size_t kRunsShown = 6;
constexpr size_t kErrorsPerRun = 10;

}  // namespace

MirrorDetailLine MirrorOpDetailLine(const MirrorOp& op) {
    // These start values serve the kinds the switch does not name.
    const wchar_t* mark = L"!";
    int32_t severity = kSeverityError;
    switch (op.kind) {
        case MirrorOpKind::New:
            mark = L"+";
            severity = kSeverityOk;
            break;
        case MirrorOpKind::Changed:
        case MirrorOpKind::Rename:
            mark = L"~";
            severity = kSeverityAttention;
            break;
        case MirrorOpKind::Delete:
            // Keeps the error severity set above, so a deletion stands out like a problem.
            mark = L"\u2212";
            break;
        default:
            break;
    }
    // A conflict replaces only the mark; the severity stays that of the kind.
    if (op.conflict) mark = L"\u2260";
    std::wstring text = std::wstring(mark) + L" ";
    if (op.toSource) text += L"\u2190 ";
    text += op.relPath;
    if (!op.isFolder && (op.kind == MirrorOpKind::New || op.kind == MirrorOpKind::Changed))
        text += L"  (" + FormatByteSize(static_cast<double>(op.size)) + L")";
    return {kDetailText, std::move(text), {}, severity};
}

void AppendMirrorDiffDetail(std::vector<MirrorDetailLine>& lines, const MirrorPairDiff& diff, size_t maxOps,
                            bool spacerAfterCounts) {
    lines.push_back({kDetailText, MirrorDiffCountsText(diff), {}, kSeverityAttention});
    if (spacerAfterCounts) lines.push_back({kDetailSpacer, {}, {}, 0});
    const size_t shown = std::min(diff.ops.size(), maxOps);
    for (size_t k = 0; k < shown; ++k)
        lines.push_back(MirrorOpDetailLine(diff.ops[k]));
    // Also added to a list within the limit when the diff itself was cut short.
    if (diff.ops.size() > maxOps || diff.truncated) lines.push_back({kDetailText, Tr(152), {}, 0});
}

void AppendMirrorRunDetail(std::vector<MirrorDetailLine>& lines, const std::vector<MirrorRunRecord>& runs) {
    if (runs.empty()) {
        lines.push_back({kDetailText, Tr(859), {}, 0});
        return;
    }
    // Takes the front of the list, so the runs must come newest first.
    for (size_t r = 0; r < std::min(runs.size(), kRunsShown); ++r) {
        const MirrorRunRecord& run = runs[r];
        const int32_t severity = MirrorRunSeverity(run);
        std::wstring text = SeverityMark(severity) + MirrorRunCountsText(run);
        if (run.failed) text += std::wstring(L" · ") + Tr(675);
        lines.push_back({kDetailText, std::move(text), {}, severity});
        const size_t errors = std::min(run.errorList.size(), kErrorsPerRun);
        for (size_t k = 0; k < errors; ++k)
            lines.push_back({kDetailText,
                             L"      " + MirrorRunErrorText(run.errorList[k].first, run.errorList[k].second),
                             {},
                             kSeverityError});
    }
}

}  // namespace korv
