// The write-ahead record of every file move: a "begin" line before a file is
// touched and a "state" line with the outcome, each flushed to disk before
// the call returns, in "moves.jsonl".
#pragma once

#include "core/Json.h"
#include "rules/JsonLines.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace korv {

enum MoveState : int { kMovePlanned = 0, kMoveDone = 1, kMoveFailed = 2, kMoveUndone = 3, kMoveLost = 4 };

struct MoveJournalEntry {
    int64_t id = 0;
    std::wstring rule;
    std::wstring from;
    std::wstring to;
    uint64_t size = 0;
    uint64_t mtime = 0;  // FILETIME count
    int64_t ts = 0;      // seconds since 1970
    int state = kMovePlanned;
    std::wstring err;
    // The entry whose move this one takes back; such an entry is not undoable.
    int64_t undoOf = 0;

    // The "begin" object.
    static JsonValue ToJson(const MoveJournalEntry& entry);
};

const wchar_t* MoveStateWord(int state);

// One outcome for MoveJournal::SetStates.
struct MoveStateChange {
    int64_t id = 0;
    int state = kMovePlanned;
    std::wstring err;
    uint64_t size = 0;
    uint64_t mtime = 0;
};

// Appends text + "\n" as UTF-8 and flushes it to disk; true only when the
// open, the whole write and the flush succeeded.
bool AppendLineDurable(const std::wstring& path, const std::wstring& text);

class MoveJournal {
public:
    bool Open(const std::wstring& path, size_t limit);
    int64_t Begin(MoveJournalEntry entry);
    bool SetState(int64_t id, int state, const std::wstring& err, uint64_t size, uint64_t mtime);
    // Many outcomes in one durable append; changes for unknown ids are left
    // out. False when the lines could not be written: nothing changes then.
    bool SetStates(const std::vector<MoveStateChange>& changes);
    // Applies the limit given to Open again, as Open does: for entries that
    // were settled since.
    void Thin();
    bool Find(int64_t id, MoveJournalEntry& out) const;
    std::vector<MoveJournalEntry> Entries() const;
    // False while the file exists but has not been read: nothing may be
    // written then.
    bool Readable() const;

private:
    void LoadText(const std::wstring& text);
    void Clear();
    MoveJournalEntry* FindEntry(int64_t id);
    void ThinToLimit();
    // Reads a file that could not be read at open; true when it is read now.
    bool CatchUp();
    // Lines joined by "\n", appended durably after a torn tail's line feed.
    bool AppendLines(const std::wstring& lines);
    std::wstring ToText() const;

    mutable std::mutex m_mutex;
    std::wstring m_path;
    std::vector<MoveJournalEntry> m_entries;
    // Id to position in m_entries: large journals are read and settled in
    // linear time.
    std::unordered_map<int64_t, size_t> m_index;
    size_t m_limit = 0;
    int64_t m_nextId = 1;
    JsonLinesFile m_file;
};

}  // namespace korv
