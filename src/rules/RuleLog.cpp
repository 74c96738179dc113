/*
 * Keeps the history of rule actions in memory and in a text file with one JSON object per line.
 * Append and SetState add a line to the file and change memory only if that worked; LoadText
 * rebuilds the entries by replaying the lines. Prune trims memory to the limits, and Rewrite then
 * replaces the file with one line per entry. Entries stand in the order they were added, so
 * searches for the newest run backwards. The entry points take m_mutex; helpers such as CatchUp,
 * Prune and Rewrite do not lock and rely on the caller holding it.
 */
#include "rules/RuleLog.h"

#include "core/FileUtil.h"

#include <algorithm>

namespace korv {

namespace {

const wchar_t* ActionWord(int action) {
    return action == kLogMove ? L"move" : action == kLogIgnore ? L"ignore" : L"assign";
}

const wchar_t* StateWord(int state) {
    return state == kLogUndone ? L"undone" : state == kLogFailed ? L"failed" : L"done";
}

// An unknown or missing word reads as an assignment, matching the fallback in ActionWord.
int ParseAction(const std::wstring& word) {
    if (word == L"move") return kLogMove;
    if (word == L"ignore") return kLogIgnore;
    return kLogAssign;
}

int64_t Truncated(const JsonValue& line, const wchar_t* key) { return line.GetInt64(key, 0); }

}  // namespace

int ParseLogState(const std::wstring& word) {
    if (word == L"undone") return kLogUndone;
    if (word == L"failed") return kLogFailed;
    return kLogDone;
}

// The line carries the current state and error, so a rewritten file needs no separate "state"
// lines.
JsonValue RuleLogEntry::ToJson(const RuleLogEntry& e) {
    JsonValue o = JsonValue::MakeObject();
    o.Set(L"op", JsonValue::MakeString(L"add"));
    o.Set(L"id", JsonValue::MakeNumber(static_cast<double>(e.id)));
    o.Set(L"ts", JsonValue::MakeNumber(static_cast<double>(e.ts)));
    o.Set(L"rule", JsonValue::MakeString(e.rule));
    o.Set(L"name", JsonValue::MakeString(e.name));
    o.Set(L"path", JsonValue::MakeString(e.path));
    o.Set(L"target", JsonValue::MakeString(e.target));
    o.Set(L"action", JsonValue::MakeString(ActionWord(e.action)));
    o.Set(L"state", JsonValue::MakeString(StateWord(e.state)));
    if (e.via == 1) o.Set(L"via", JsonValue::MakeString(L"suggestion"));
    if (e.journal != 0) o.Set(L"journal", JsonValue::MakeNumber(static_cast<double>(e.journal)));
    if (!e.err.empty()) o.Set(L"err", JsonValue::MakeString(e.err));
    return o;
}

// An "add" line appends an entry, a "state" line changes an earlier one and has no effect if its
// id is not there. Existing entries are not cleared, so callers must do that first or they would
// appear twice.
void RuleLog::LoadText(const std::wstring& text) {
    ForEachJsonLine(text, [this](const JsonValue& line, int64_t id) {
        const std::wstring op = line.GetString(L"op", L"");
        if (op == L"add") {
            RuleLogEntry e;
            e.id = id;
            e.ts = Truncated(line, L"ts");
            e.rule = line.GetString(L"rule", L"");
            e.name = line.GetString(L"name", L"");
            e.path = line.GetString(L"path", L"");
            e.target = line.GetString(L"target", L"");
            e.action = ParseAction(line.GetString(L"action", L""));
            e.state = ParseLogState(line.GetString(L"state", L""));
            e.via = line.GetString(L"via", L"") == L"suggestion" ? 1 : 0;
            e.journal = Truncated(line, L"journal");
            e.err = line.GetString(L"err", L"");
            m_entries.push_back(std::move(e));
            // Ids 4, 9 and 7 leave the next id at 10, whatever their order.
            m_nextId = std::max(m_nextId, id + 1);
        } else if (op == L"state") {
            for (RuleLogEntry& e : m_entries) {
                if (e.id != id) continue;
                e.state = ParseLogState(line.GetString(L"state", L""));
                e.err = line.GetString(L"err", L"");
                break;
            }
        }
    });
}

// Returns true even when the file could not be loaded; the methods that change the log try again
// through CatchUp.
bool RuleLog::Open(const std::wstring& path, const RuleLogLimits& limits, int64_t now) {
    std::lock_guard lock(m_mutex);
    m_path = path;
    m_limits = limits;
    m_entries.clear();
    m_nextId = 1;
    std::wstring text;
    if (!m_file.Load(path, text) || text.empty()) return true;
    LoadText(text);
    const size_t count = m_entries.size();
    Prune(now);
    // The size test catches a file swollen by "state" lines although no entry had to go; rewriting
    // folds them into their entries.
    if (m_entries.size() != count || (m_limits.maxBytes > 0 && static_cast<int64_t>(text.size()) > m_limits.maxBytes))
        Rewrite();
    return true;
}

// Must succeed before any change to the log. While the file is not writable it is loaded again,
// and memory is replaced by what it holds; m_nextId is not reset, so it can only rise.
bool RuleLog::CatchUp() {
    if (m_file.Writable()) return true;
    std::wstring text;
    if (!m_file.Load(m_path, text)) return false;
    m_entries.clear();
    LoadText(text);
    return true;
}

// The outcome is reported to m_file either way, so appends should go through here.
bool RuleLog::AppendLine(const std::wstring& text) {
    const bool ok = AppendUtf8Line(m_path, m_file.Separator() + text + L"\n");
    m_file.AppendDone(ok);
    return ok;
}

// Returns the new id, or 0 on failure; ids start at 1, so 0 is never a real one.
int64_t RuleLog::Append(RuleLogEntry entry, int64_t now) {
    std::lock_guard lock(m_mutex);
    if (!CatchUp()) return 0;
    entry.id = m_nextId++;
    if (entry.ts == 0) entry.ts = now;
    if (!AppendLine(RuleLogEntry::ToJson(entry).ToString())) {
        --m_nextId;
        return 0;
    }
    const int64_t id = entry.id;
    m_entries.push_back(std::move(entry));
    const uint64_t max = m_limits.maxEntries;
    // The slack avoids rewriting the file on each append once the log is full. With a maximum of
    // 1000, the 1102nd entry triggers it and Prune cuts back to 1000 or fewer.
    if (max > 0 && m_entries.size() > max + max / 10 + 1) {
        Prune(now);
        Rewrite();
    }
    return id;
}

// The change is appended as a line of its own and the old one stays until the next rewrite. An
// empty err clears an earlier error.
bool RuleLog::SetState(int64_t id, int state, const std::wstring& err) {
    std::lock_guard lock(m_mutex);
    if (!CatchUp()) return false;
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const RuleLogEntry& e) { return e.id == id; });
    if (it == m_entries.end()) return false;
    JsonValue o = JsonValue::MakeObject();
    o.Set(L"op", JsonValue::MakeString(L"state"));
    o.Set(L"id", JsonValue::MakeNumber(static_cast<double>(id)));
    o.Set(L"state", JsonValue::MakeString(StateWord(state)));
    if (!err.empty()) o.Set(L"err", JsonValue::MakeString(err));
    if (!AppendLine(o.ToString())) return false;
    it->state = state;
    it->err = err;
    return true;
}

// Changes memory only; the caller has to rewrite the file. Limits of 0 are off, and entries leave
// by age first, then by number, then by size.
void RuleLog::Prune(int64_t now) {
    if (m_limits.days > 0 && now > 0) {
        const int64_t cut = now - static_cast<int64_t>(m_limits.days) * 86400;
        std::erase_if(m_entries, [cut](const RuleLogEntry& e) { return e.ts < cut; });
    }
    if (m_limits.maxEntries > 0 && m_entries.size() > m_limits.maxEntries)
        m_entries.erase(m_entries.begin(), m_entries.end() - static_cast<ptrdiff_t>(m_limits.maxEntries));
    if (m_limits.maxBytes > 0) {
        // Each round serializes the whole log, so a tenth is dropped at a time: 250 entries lose
        // 25. The minimum of 1 keeps the loop moving below 10 entries.
        while (!m_entries.empty() && static_cast<int64_t>(WideToUtf8(ToText()).size()) > m_limits.maxBytes) {
            const size_t drop = std::max<size_t>(1, m_entries.size() / 10);
            m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<ptrdiff_t>(drop));
        }
    }
}

std::wstring RuleLog::ToText() const {
    std::wstring text;
    for (const RuleLogEntry& e : m_entries) {
        text += RuleLogEntry::ToJson(e).ToString();
        text += L'\n';
    }
    return text;
}

bool RuleLog::Rewrite() {
    // A log that could not be read keeps its history: nothing overwrites it.
    if (!m_file.Writable()) return false;
    const bool ok = WriteFileAtomic(m_path, ToText());
    if (ok) m_file.Rewritten();
    return ok;
}

// Returns copies, newest first. Empty or zero filter fields do not restrict, both time bounds are
// inclusive, and the search matches part of the path in any case.
std::vector<RuleLogEntry> RuleLog::Query(const RuleLogFilter& filter) const {
    std::lock_guard lock(m_mutex);
    const std::wstring search = ToLower(filter.search);
    std::vector<RuleLogEntry> out;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (filter.maxCount > 0 && out.size() >= filter.maxCount) break;
        if (!filter.rule.empty() && it->rule != filter.rule) continue;
        if (filter.from > 0 && it->ts < filter.from) continue;
        if (filter.to > 0 && it->ts > filter.to) continue;
        if (filter.failedOnly && it->state != kLogFailed) continue;
        if (!search.empty() && ToLower(it->path).find(search) == std::wstring::npos) continue;
        out.push_back(*it);
    }
    return out;
}

// m_nextId is left as it is, so ids handed out earlier are not reused while this object keeps the
// log open.
bool RuleLog::Clear() {
    std::lock_guard lock(m_mutex);
    if (!CatchUp()) return false;
    m_entries.clear();
    return Rewrite();
}

bool RuleLog::SetLimits(const RuleLogLimits& limits, int64_t now) {
    std::lock_guard lock(m_mutex);
    m_limits = limits;
    // The new limits are already stored at this point, so they apply to later appends even if the
    // file cannot be read now.
    if (!CatchUp()) return false;
    Prune(now);
    return Rewrite();
}

bool RuleLog::RemoveRule(const std::wstring& ruleId) {
    std::lock_guard lock(m_mutex);
    if (!CatchUp()) return false;
    std::erase_if(m_entries, [&](const RuleLogEntry& e) { return e.rule == ruleId; });
    return Rewrite();
}

// Failed, undone and ignored entries are passed over, so an older completed action can be found
// behind them. The comparison uses the recorded path, not the target, and disregards case; out is
// untouched on false.
bool RuleLog::FindLatestForPath(const std::wstring& path, RuleLogEntry& out) const {
    std::lock_guard lock(m_mutex);
    const std::wstring key = ToLower(path);
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->state != kLogDone || it->action == kLogIgnore) continue;
        if (ToLower(it->path) != key) continue;
        out = *it;
        return true;
    }
    return false;
}

size_t RuleLog::Count() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

}  // namespace korv
