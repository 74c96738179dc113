// The write-ahead record of every file move: a "begin" line before a file is
// touched and a "state" line with the outcome, each flushed to disk before
// the call returns, in "moves.jsonl".
#pragma once

#include "core/Json.h"
#include "rules/JsonLines.h"

#include <cstdint>
#include <mutex>
#include <string>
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

// Appends text + "\n" as UTF-8 and flushes it to disk; true only when the
// open, the whole write and the flush succeeded.
bool AppendLineDurable(const std::wstring& path, const std::wstring& text);

class MoveJournal {
public:
    bool Open(const std::wstring& path, size_t limit);
    int64_t Begin(MoveJournalEntry entry);
    bool SetState(int64_t id, int state, const std::wstring& err, uint64_t size, uint64_t mtime);
    bool Find(int64_t id, MoveJournalEntry& out) const;
    std::vector<MoveJournalEntry> Entries() const;
    // False while the file exists but has not been read: nothing may be
    // written then.
    bool Readable() const;

private:
    void LoadText(const std::wstring& text);
    // Reads a file that could not be read at open; true when it is read now.
    bool CatchUp();
    bool AppendLine(const JsonValue& line);
    std::wstring ToText() const;

    mutable std::mutex m_mutex;
    std::wstring m_path;
    std::vector<MoveJournalEntry> m_entries;
    int64_t m_nextId = 1;
    JsonLinesFile m_file;
};

}  // namespace korv
