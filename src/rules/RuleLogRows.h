// The rule log as the log dialog shows it: display rows, the summary with a
// correction rate per rule, and the CSV export. Pure functions over entries.
#pragma once

#include "core/LocalZone.h"
#include "fw/Win32.h"
#include "rules/RuleLog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct RuleLogRow {
    int64_t id = 0;
    std::wstring time;
    std::wstring file;
    std::wstring ruleName;
    std::wstring action;
    std::wstring target;
    std::wstring result;
    bool failed = false;
    bool undone = false;
    std::wstring ruleId;
    std::wstring path;
};

struct RuleSummaryRow {
    std::wstring ruleId;
    std::wstring ruleName;
    int done = 0;
    int undone = 0;
    int declined = 0;
    double rate = 0;
};

struct RuleLogSummary {
    int done = 0;
    int undone = 0;
    int declined = 0;
    int failed = 0;
    double rate = 0;
    std::vector<RuleSummaryRow> rows;
};

std::wstring FormatLogTime(int64_t seconds, int offsetMinutes);
std::wstring FormatLogTimeLocal(int64_t seconds);
std::wstring RuleLogActionText(const RuleLogEntry& entry);
std::wstring CsvField(const std::wstring& text, wchar_t separator);
void JoinCsvLine(const std::vector<std::wstring>& fields, wchar_t separator, std::wstring& out);
std::wstring BuildRuleLogCsv(const std::vector<RuleLogEntry>& entries, wchar_t separator, bool perEntryLocal,
                             int offsetMinutes);

}  // namespace korv
