// Every action of the rules engine, kept in memory and in the append-only
// "rulelog.jsonl": new entries and state changes are appended as lines; the
// file is rewritten only when retention drops entries or the log is cleared.
#pragma once

#include "core/Json.h"
#include "rules/JsonLines.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace korv {

enum RuleLogAction : int { kLogAssign = 0, kLogMove = 1, kLogIgnore = 2 };
enum RuleLogState : int { kLogDone = 0, kLogUndone = 1, kLogFailed = 2 };

struct RuleLogEntry {
    int64_t id = 0;
    int64_t ts = 0;  // seconds since 1970 (UTC)
    std::wstring rule;
    std::wstring name;
    std::wstring path;
    std::wstring target;
    int action = kLogAssign;
    int state = kLogDone;
    int via = 0;  // 1: from a proposal the user answered
    int64_t journal = 0;
    std::wstring err;

    // The "add" object.
    static JsonValue ToJson(const RuleLogEntry& entry);
};

struct RuleLogLimits {
    int days = 90;
    uint64_t maxEntries = 5000;
    int64_t maxBytes = 0x200000;
};

struct RuleLogFilter {
    std::wstring rule;
    int64_t from = 0;
    int64_t to = 0;
    std::wstring search;
    bool failedOnly = false;
    uint64_t maxCount = 0;
};

struct RuleLogRow;
struct RuleLogSummary;

int ParseLogState(const std::wstring& word);

class RuleLog {
public:
    bool Open(const std::wstring& path, const RuleLogLimits& limits, int64_t now);
    int64_t Append(RuleLogEntry entry, int64_t now);
    bool SetState(int64_t id, int state, const std::wstring& err);
    std::vector<RuleLogEntry> Query(const RuleLogFilter& filter) const;
    bool Clear();
    bool SetLimits(const RuleLogLimits& limits, int64_t now);
    bool RemoveRule(const std::wstring& ruleId);
    bool FindLatestForPath(const std::wstring& path, RuleLogEntry& out) const;
    size_t Count() const;

    // Display rows, summary: pure, in RuleLogRows.cpp.
    static std::vector<RuleLogRow> DisplayRows(const std::vector<RuleLogEntry>& entries, bool perEntryLocal,
                                               int offsetMinutes);
    static RuleLogSummary RuleSummary(const std::vector<RuleLogEntry>& entries);

private:
    // Internal steps; the mutex is held.
    void Prune(int64_t now);
    bool Rewrite();
    std::wstring ToText() const;
    bool AppendLine(const std::wstring& text);
    void LoadText(const std::wstring& text);
    // Reads a file that could not be read at open; false while it still cannot be.
    bool CatchUp();

    mutable std::mutex m_mutex;
    std::wstring m_path;
    RuleLogLimits m_limits;
    std::vector<RuleLogEntry> m_entries;
    int64_t m_nextId = 1;
    JsonLinesFile m_file;
};

}  // namespace korv
