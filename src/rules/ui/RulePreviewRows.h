// The preview dialog's decisions without its window: its rows, summary and
// notes, which rows can still be applied, and what a row shows after it was.
#pragma once

#include "core/config/Config.h"
#include "rules/RulePreview.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct PreviewRow {
    size_t match = 0;  // index into the result's matches
    std::wstring file;
    std::wstring target;
    std::wstring status;
    bool ticked = false;
    bool applied = false;
};

// One row per match the previewed rule decides, in file order.
std::vector<PreviewRow> BuildPreviewRows(const Config& config, const PreviewResult& result, const std::wstring& ruleId);
std::wstring PreviewStatusText(int status);
std::wstring PreviewSummaryText(bool remove, size_t rows, int64_t examined);
std::wstring PreviewNotesText(bool remove, const PreviewResult& result, const std::wstring& ruleId);
// Not applied yet and of a status that applying can change.
bool IsApplicableRow(const PreviewRow& row, const PreviewResult& result);

// A row after applying: its status text and whether it is done with. A row
// whose assignment failed stays applicable, so the user can try again.
struct AppliedRowState {
    std::wstring status;
    bool applied = false;
};
AppliedRowState AppliedRowStateOf(int outcome);

}  // namespace korv
