// Pieces the rules dialogs share: filling the placeholders of UI texts, the
// report columns of their lists and the file list against which rules are
// counted and previewed.
#pragma once

#include "fw/Win32.h"
#include "rules/FileInfo.h"
#include "rules/ui/RuleUiEnv.h"

#include <string>
#include <vector>

namespace korv {

struct ListColumn {
    std::wstring heading;
    int width = 0;  // pixels at 96 dpi
};

namespace RulesUi {

// "%s" and "%d" take the next argument; once they are used up a placeholder
// gives nothing. Any other "%" stays as it is.
std::wstring FillPlaceholders(const std::wstring& format, const std::vector<std::wstring>& args);
// Left-aligned report columns scaled to the dialog's DPI; the last one is
// widened to the list's right edge when the list is wider than the columns.
void SetupListColumns(HWND list, const std::vector<ListColumn>& columns, HWND dialog);
void SetupListColumns(HWND list, const std::vector<ListColumn>& columns, UINT dpi);
// At the limit of rules the configuration keeps: says so over the parent and
// gives true, before any editor opens for a rule that could not be stored.
bool RefuseAtRuleLimit(const Config& config, HWND parent);
// The watched folders' files, then those of every source folder the rules
// name that no watched place and no earlier rule covers; each folder once.
std::vector<FileInfo> CollectRuleFiles(const RuleUiEnv& env, const std::vector<RuleCfg>& rules);

}  // namespace RulesUi
}  // namespace korv
