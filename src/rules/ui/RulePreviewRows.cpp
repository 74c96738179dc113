/*
 * Turns a preview result into the rows and texts the preview dialog shows, and the outcome of
 * applying a match into a row's new state. The functions keep no state of their own. A row refers
 * to its match by index, so IsApplicableRow must be given the same result that BuildPreviewRows
 * was.
 */
#include "rules/ui/RulePreviewRows.h"

#include "core/Texts.h"
#include "rules/RuleText.h"
#include "rules/ui/RulesUi.h"

namespace korv {

std::wstring PreviewStatusText(int status) {
    switch (status) {
        case RuleMatch::kAssignable:
            return Tr(1097);
        case RuleMatch::kPlaced:
            return Tr(1098);
        case RuleMatch::kTargetMissing:
            return Tr(1099);
        case RuleMatch::kMoves:
            return Tr(1100);
        case RuleMatch::kRemoves:
            return Tr(1157);
        default:
            return {};
    }
}

std::vector<PreviewRow> BuildPreviewRows(const Config& config, const PreviewResult& result,
                                         const std::wstring& ruleId) {
    std::vector<PreviewRow> rows;
    for (size_t i = 0; i < result.matches.size(); ++i) {
        const RuleMatch& m = result.matches[i];
        // Files that another rule takes are not the previewed rule's.
        if (m.rule.id != ruleId) continue;
        PreviewRow row;
        // This is the position among all matches, not among the rows: for matches of rules A, B, A
        // and a preview of B, the single row gets match 1.
        row.match = i;
        row.file = m.file.name;
        row.target = RuleTargetText(config, m.rule);
        row.status = PreviewStatusText(m.status);
        // The same two statuses that IsApplicableRow accepts; if they drift apart, rows start
        // ticked that ApplyRows skips.
        row.ticked = m.status == RuleMatch::kAssignable || m.status == RuleMatch::kRemoves;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::wstring PreviewSummaryText(bool remove, size_t rows, int64_t examined) {
    return RulesUi::FillPlaceholders(Tr(remove ? 1158 : 1094), {std::to_wstring(rows), std::to_wstring(examined)});
}

// Shadowed files are counted as a whole, while pattern errors and the too-complex note appear only
// for the given rule. Without any finding the text is empty.
std::wstring PreviewNotesText(bool remove, const PreviewResult& result, const std::wstring& ruleId) {
    std::wstring notes;
    if (!result.shadowed.empty())
        notes += RulesUi::FillPlaceholders(Tr(1101), {std::to_wstring(result.shadowed.size())}) + L" ";
    if (result.examined == 0) notes += std::wstring(Tr(remove ? 1163 : 1123)) + L" ";
    for (const RegexError& e : result.regexErrors)
        if (e.ruleId == ruleId) notes += L"\u26A0 " + e.pattern + L" ";
    for (const std::wstring& id : result.tooComplex)
        if (id == ruleId) notes += L"\u26A0 " + std::wstring(Tr(985)) + L" ";
    return notes;
}

bool IsApplicableRow(const PreviewRow& row, const PreviewResult& result) {
    // The status below is still the one from the preview, so the applied flag has to rule out
    // finished rows first; the bounds check protects the lookup.
    if (row.applied || row.match >= result.matches.size()) return false;
    const int status = result.matches[row.match].status;
    return status == RuleMatch::kAssignable || status == RuleMatch::kRemoves;
}

AppliedRowState AppliedRowStateOf(int outcome) {
    switch (outcome) {
        case kApplyAssigned:
        case kApplyRemoved:
            return {Tr(1137), true};
        case kApplyPlaced:
            // Placed meanwhile, by the engine or by hand: nothing left to do.
            return {Tr(1098), true};
        // Covers kApplyFailed and unknown outcomes; false keeps the row open for another try.
        default:
            return {Tr(1027), false};
    }
}

}  // namespace korv
