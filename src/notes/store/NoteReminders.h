// Due reminders of the notes of every notes area, kept from the note files;
// only files whose last write changed are read again. The arithmetic of
// repeating reminders on local calendar days.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace korv {

struct NoteReminder {
    std::wstring areaId;
    std::wstring noteId;
    std::wstring title;  // empty for a locked note without title
    int64_t time = 0;    // seconds since 1970
    std::wstring repeat;

    bool operator==(const NoteReminder&) const = default;
};

// Keyed by NoteKey, which also names the note in the main window's snooze table.
class NoteReminderIndex {
public:
    void RefreshArea(const std::wstring& areaId, const std::wstring& folder);
    // Drops every area not in the set.
    void Prune(const std::set<std::wstring>& areaIds);
    // Time ascending, then note id.
    std::vector<NoteReminder> Due(int64_t now) const;

private:
    struct Entry {
        NoteReminder reminder;
        uint64_t fileTime = 0;
    };
    std::unordered_map<std::wstring, Entry> m_reminders;
    std::unordered_map<std::wstring, uint64_t> m_fileTimes;
};

// The first occurrence strictly after now at the same local clock time, or 0.
int64_t NextReminderTime(int64_t time, const std::wstring& repeat, int64_t now);
// Days added on the local calendar: the local clock time stays across summer
// time changes.
int64_t AddLocalDays(int64_t time, int32_t days);
// Short date, a blank, time without seconds; local zone, user's locale.
std::wstring FormatLocalDateTime(int64_t time);
bool IsValidRepeat(const std::wstring& repeat);

}  // namespace korv
