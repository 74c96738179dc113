/*
 * Keeps a journal of file moves as JSON lines and mirrors it in memory. Begin() writes a "begin"
 * line and gives out the id; SetState() and SetStates() add "state" lines for that id, and loading
 * replays both in file order, so the last state wins. Memory is changed only after the append has
 * succeeded. The public methods take the mutex, which the private helpers expect to be held
 * already. m_index maps an id to its position in m_entries and has to be rebuilt whenever
 * positions shift.
 */
#include "rules/MoveJournal.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"

namespace korv {

namespace {

// Needs the state values from kMoveDone to kMoveLost to be consecutive. An unknown or missing word
// reads as planned.
int ParseMoveState(const std::wstring& word) {
    for (int s = kMoveDone; s <= kMoveLost; ++s)
        if (word == MoveStateWord(s)) return s;
    return kMovePlanned;
}

// Builds the value digit by digit, "17" as 1 * 10 + 7; a single other character makes the whole
// result 0.
uint64_t ParseDecimal(const std::wstring& text) {
    uint64_t v = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return 0;
        v = v * 10 + static_cast<uint64_t>(c - L'0');
    }
    return v;
}

JsonValue StateLine(const MoveStateChange& e, bool always) {
    JsonValue o = JsonValue::MakeObject();
    o.Set(L"op", JsonValue::MakeString(L"state"));
    o.Set(L"id", JsonValue::MakeNumber(static_cast<double>(e.id)));
    o.Set(L"state", JsonValue::MakeString(MoveStateWord(e.state)));
    if (!e.err.empty()) o.Set(L"err", JsonValue::MakeString(e.err));
    if (always || e.size != 0) o.Set(L"size", JsonValue::MakeNumber(static_cast<double>(e.size)));
    // Written as text, because JSON numbers pass through a double here, which holds whole numbers
    // exactly only up to 2^53.
    if (always || e.mtime != 0) o.Set(L"mtime", JsonValue::MakeString(std::to_wstring(e.mtime)));
    return o;
}

// A size or time of 0 means "no news" and keeps the old value, just as StateLine() leaves it out
// of the file; memory and a later reload therefore agree. The error text is always replaced, so an
// empty one clears it.
void ApplyChange(MoveJournalEntry& e, const MoveStateChange& change) {
    e.state = change.state;
    e.err = change.err;
    if (change.size != 0) e.size = change.size;
    if (change.mtime != 0) e.mtime = change.mtime;
}

}  // namespace

const wchar_t* MoveStateWord(int state) {
    switch (state) {
        case kMoveDone:
            return L"done";
        case kMoveFailed:
            return L"failed";
        case kMoveUndone:
            return L"undone";
        case kMoveLost:
            return L"lost";
        default:
            return L"planned";
    }
}

JsonValue MoveJournalEntry::ToJson(const MoveJournalEntry& e) {
    JsonValue o = JsonValue::MakeObject();
    o.Set(L"op", JsonValue::MakeString(L"begin"));
    o.Set(L"id", JsonValue::MakeNumber(static_cast<double>(e.id)));
    o.Set(L"rule", JsonValue::MakeString(e.rule));
    o.Set(L"from", JsonValue::MakeString(e.from));
    o.Set(L"to", JsonValue::MakeString(e.to));
    o.Set(L"ts", JsonValue::MakeNumber(static_cast<double>(e.ts)));
    if (e.undoOf != 0) o.Set(L"undoOf", JsonValue::MakeNumber(static_cast<double>(e.undoOf)));
    return o;
}

// True only after all bytes are written and flushed to the disk. On false, part of the text may
// already be in the file. `text` may hold several lines; only the final line feed is added here.
bool AppendLineDurable(const std::wstring& path, const std::wstring& text) {
    EnsureDirectory(ParentDirOf(path));
    fw::UniqueHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    const std::string bytes = WideToUtf8(text + L"\n");
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        return false;
    return FlushFileBuffers(file.Get()) != FALSE;
}

void MoveJournal::Clear() {
    m_entries.clear();
    m_index.clear();
    m_nextId = 1;
}

// The pointer goes into the vector and is good only until an entry is added or the list is
// thinned.
MoveJournalEntry* MoveJournal::FindEntry(int64_t id) {
    const auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : &m_entries[it->second];
}

void MoveJournal::LoadText(const std::wstring& text) {
    ForEachJsonLine(text, [this](const JsonValue& line, int64_t id) {
        const std::wstring op = line.GetString(L"op", L"");
        if (op == L"begin") {
            // A repeated id would add an entry that no state line reaches:
            // it would stay planned and be "recovered" at every start.
            if (m_index.count(id)) return;
            MoveJournalEntry e;
            e.id = id;
            e.rule = line.GetString(L"rule", L"");
            e.from = line.GetString(L"from", L"");
            e.to = line.GetString(L"to", L"");
            e.ts = line.GetInt64(L"ts", 0);
            e.undoOf = line.GetInt64(L"undoOf", 0);
            m_index.emplace(id, m_entries.size());
            m_entries.push_back(std::move(e));
            // Keeps the next id above every id read, even when the lines are not in ascending
            // order.
            if (id + 1 > m_nextId) m_nextId = id + 1;
            return;
        }
        if (op != L"state") return;
        MoveJournalEntry* e = FindEntry(id);
        if (!e) return;
        e->state = ParseMoveState(line.GetString(L"state", L""));
        e->err = line.GetString(L"err", L"");
        // A state line without a size keeps the earlier one, while a size that is there but not a
        // positive whole number in range sets it to 0.
        if (const JsonValue* size = line.Find(L"size")) {
            long long n = 0;
            e->size = size->IsNumber() && DoubleToInt64(size->Number(), n) && n > 0 ? static_cast<uint64_t>(n) : 0;
        }
        if (const JsonValue* mtime = line.Find(L"mtime")) e->mtime = ParseDecimal(mtime->AsString());
        if (const JsonValue* to = line.Find(L"to"); to && to->IsString()) e->to = to->AsString();
    });
}

void MoveJournal::ThinToLimit() {
    if (m_entries.size() <= m_limit) return;
    // Thinning drops the oldest finished entries; a planned one is kept,
    // since recovery still has to settle it.
    size_t excess = m_entries.size() - m_limit;
    std::vector<MoveJournalEntry> kept;
    kept.reserve(m_entries.size());
    // With a limit of 100 and 103 entries, the three oldest finished ones go. If too few are
    // finished, the list stays above the limit.
    for (MoveJournalEntry& e : m_entries) {
        if (excess > 0 && e.state != kMovePlanned) {
            --excess;
            continue;
        }
        kept.push_back(std::move(e));
    }
    m_entries = std::move(kept);
    m_index.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_index.emplace(m_entries[i].id, i);
    // If the rewrite fails, the file keeps its longer history and a torn tail stays noted; the
    // entries dropped from memory come back at the next load.
    if (WriteFileAtomic(m_path, ToText())) m_file.Rewritten();
}

bool MoveJournal::Open(const std::wstring& path, size_t limit) {
    std::lock_guard lock(m_mutex);
    m_path = path;
    m_limit = limit;
    Clear();
    std::wstring text;
    // An existing file that cannot be read is no error here: the journal starts empty, Readable()
    // says so, and CatchUp() tries again before the next write.
    if (!m_file.Load(path, text)) return true;
    LoadText(text);
    ThinToLimit();
    return true;
}

void MoveJournal::Thin() {
    std::lock_guard lock(m_mutex);
    if (m_file.Writable()) ThinToLimit();
}

// Run before each write, so that new ids continue after those in the file instead of starting at 1
// again.
bool MoveJournal::CatchUp() {
    if (m_file.Writable()) return true;
    std::wstring text;
    if (!m_file.Load(m_path, text)) return false;
    Clear();
    LoadText(text);
    return true;
}

bool MoveJournal::Readable() const {
    std::lock_guard lock(m_mutex);
    return m_file.Writable();
}

bool MoveJournal::AppendLines(const std::wstring& lines) {
    const bool ok = AppendLineDurable(m_path, m_file.Separator() + lines);
    m_file.AppendDone(ok);
    return ok;
}

// Returns the new id, or 0 when nothing could be recorded. The id is used up only after the line
// is on disk, so the number is free for the next attempt after a failure.
int64_t MoveJournal::Begin(MoveJournalEntry entry) {
    std::lock_guard lock(m_mutex);
    if (!CatchUp()) return 0;
    entry.id = m_nextId;
    entry.state = kMovePlanned;
    entry.size = 0;
    entry.mtime = 0;
    entry.err.clear();
    if (!AppendLines(MoveJournalEntry::ToJson(entry).ToString())) return 0;
    ++m_nextId;
    m_index.emplace(entry.id, m_entries.size());
    m_entries.push_back(std::move(entry));
    return m_entries.back().id;
}

bool MoveJournal::SetState(int64_t id, int state, const std::wstring& err, uint64_t size, uint64_t mtime) {
    return SetStates({MoveStateChange{id, state, err, size, mtime}});
}

// All changes go out in one append with one flush. Unknown ids are skipped; false means that none
// was known or the write failed, and then no entry in memory has changed.
bool MoveJournal::SetStates(const std::vector<MoveStateChange>& changes) {
    std::lock_guard lock(m_mutex);
    if (!CatchUp()) return false;
    std::wstring lines;
    std::vector<std::pair<MoveJournalEntry*, const MoveStateChange*>> applied;
    applied.reserve(changes.size());
    for (const MoveStateChange& change : changes) {
        MoveJournalEntry* e = FindEntry(change.id);
        if (!e) continue;
        if (!lines.empty()) lines += L'\n';
        lines += StateLine(change, false).ToString();
        // These pointers stay good, since nothing below adds to or reorders the entries.
        applied.emplace_back(e, &change);
    }
    if (applied.empty() || !AppendLines(lines)) return false;
    for (auto& [entry, change] : applied)
        ApplyChange(*entry, *change);
    return true;
}

bool MoveJournal::Find(int64_t id, MoveJournalEntry& out) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_index.find(id);
    if (it == m_index.end()) return false;
    out = m_entries[it->second];
    return true;
}

std::vector<MoveJournalEntry> MoveJournal::Entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

// Writes two lines for each entry, and the state line always carries size and time, even when 0,
// so the short form loads back to the same entries.
std::wstring MoveJournal::ToText() const {
    std::wstring text;
    for (const MoveJournalEntry& e : m_entries) {
        text += MoveJournalEntry::ToJson(e).ToString();
        text += L'\n';
        text += StateLine(MoveStateChange{e.id, e.state, e.err, e.size, e.mtime}, true).ToString();
        text += L'\n';
    }
    return text;
}

}  // namespace korv
