/*
 * Supplies the rules dialogs with a limit check, text filling, list columns and the files that
 * rules are tested against. The functions keep no state between calls; CollectRuleFiles asks the
 * environment's host for the watched files first and then scans further folders itself.
 */
#include "rules/ui/RulesUi.h"

#include "core/Texts.h"
#include "fw/Dpi.h"
#include "fw/MessageBoxSeam.h"
#include "rules/Inbox.h"
#include "rules/RuleForm.h"

#include <commctrl.h>

#include <iterator>

namespace korv::RulesUi {

namespace {

// Passed for each scanned folder, so several rule folders together can give more than this.
constexpr size_t kMaxFolderListing = 5000;
// "At most %d rules are possible."
constexpr int kRuleLimitText = 1044;

}  // namespace

bool RefuseAtRuleLimit(const Config& config, HWND parent) {
    if (config.rules.size() < kMaxRules) return false;
    fw::ShowMessageBox(parent, FillPlaceholders(Tr(kRuleLimitText), {std::to_wstring(kMaxRules)}), Tr(1066),
                       MB_OK | MB_ICONWARNING);
    return true;
}

std::wstring FillPlaceholders(const std::wstring& format, const std::vector<std::wstring>& args) {
    std::wstring out;
    out.reserve(format.size());
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size() && (format[i + 1] == L's' || format[i + 1] == L'd')) {
            // Inserted arguments are not scanned again, so a "%s" inside an argument stays. "%s:
            // %d of %d" with "A" and "3" gives "A: 3 of ".
            if (next < args.size()) out += args[next++];
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

void SetupListColumns(HWND list, const std::vector<ListColumn>& columns, HWND dialog) {
    SetupListColumns(list, columns, fw::DpiOf(dialog));
}

void SetupListColumns(HWND list, const std::vector<ListColumn>& columns, UINT dpi) {
    if (!list || columns.empty()) return;
    int sum = 0;
    int index = 0;
    for (const ListColumn& c : columns) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = fw::ScaleForDpi(c.width, dpi);
        column.pszText = const_cast<wchar_t*>(c.heading.c_str());
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&column));
        sum += column.cx;
    }
    RECT client{};
    GetClientRect(list, &client);
    const int last = index - 1;
    const int current = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(last), 0));
    // The free space goes to the last column: with columns of 100 and 200 and a client width of
    // 340, 200 + 340 - 300 gives 240. With no space left over the width stays as it is.
    const int wanted = current + (client.right - client.left) - sum;
    if (wanted > current) SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(last), MAKELPARAM(wanted, 0));
}

std::vector<FileInfo> CollectRuleFiles(const RuleUiEnv& env, const std::vector<RuleCfg>& rules) {
    std::vector<FileInfo> files;
    std::vector<std::wstring> covered;
    // Without a host or a configuration nothing counts as covered, and the source folders the
    // rules name are still scanned.
    if (env.host && env.config) {
        files = env.host->ListInboxFiles(*env.config);
        covered = env.host->InboxFolders(*env.config);
    }
    for (const RuleCfg& rule : rules)
        for (const std::wstring& folder : UnwatchedSourceFolders(rule.when, covered)) {
            std::vector<FileInfo> one;
            ScanFolderFiles(folder, false, nullptr, one, kMaxFolderListing);
            files.insert(files.end(), std::make_move_iterator(one.begin()), std::make_move_iterator(one.end()));
            // Marked at once, so a later rule with the same folder does not list its files twice.
            covered.push_back(folder);
        }
    return files;
}

}  // namespace korv::RulesUi
