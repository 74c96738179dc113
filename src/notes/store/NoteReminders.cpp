/*
 * The index remembers the write time of each note file it has read and, under the same key, a
 * reminder for those notes that have an active one. RefreshArea reads only files whose time
 * differs, Due picks the reminders that have been reached, and NextReminderTime works out when a
 * repeated one comes next. Repeats are counted in local calendar days, so the time of day survives
 * a clock change.
 */
#include "notes/store/NoteReminders.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "notes/store/Note.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteFrontMatter.h"

#include <algorithm>

namespace korv {

namespace {

constexpr int kMaxSteps = 5000;

bool IsAreaKey(const std::wstring& key, const std::wstring& areaId) {
    // The line feed after the area id keeps area "a" from matching the keys of area "ab".
    return key.size() > areaId.size() && key[areaId.size()] == L'\n' && key.compare(0, areaId.size(), areaId) == 0;
}

std::wstring AreaOfKey(const std::wstring& key) { return key.substr(0, key.find(L'\n')); }

}  // namespace

void NoteReminderIndex::RefreshArea(const std::wstring& areaId, const std::wstring& folder) {
    std::set<std::wstring> seen;
    for (ListedNoteFile& f : ListNoteFiles(areaId, folder)) {
        std::wstring& key = f.key;
        // Noted before the read: a file that cannot be read now keeps its old entry, and its old
        // time makes the next refresh try again.
        seen.insert(key);
        const auto known = m_fileTimes.find(key);
        if (known != m_fileTimes.end() && known->second == f.fileTime) continue;
        std::wstring text;
        if (!ReadNoteFile(f.path, text)) continue;
        const Note note = NoteFrontMatter::Read(text, f.noteId, 0);
        m_fileTimes[key] = f.fileTime;
        // Erased first, because emplace would not replace an existing entry and a note now
        // archived, deleted or without a reminder must lose it.
        m_reminders.erase(key);
        if (note.remind > 0 && note.deleted <= 0 && !note.archived) {
            Entry e;
            e.reminder = {areaId, f.noteId, NoteDisplayTitle(note, 60), note.remind, note.repeat};
            e.fileTime = f.fileTime;
            m_reminders.emplace(std::move(key), std::move(e));
        }
    }
    for (auto it = m_fileTimes.begin(); it != m_fileTimes.end();) {
        if (IsAreaKey(it->first, areaId) && !seen.count(it->first)) {
            // Before the erase below, which destroys the key that `it` refers to.
            m_reminders.erase(it->first);
            it = m_fileTimes.erase(it);
        } else {
            ++it;
        }
    }
}

void NoteReminderIndex::Prune(const std::set<std::wstring>& areaIds) {
    for (auto it = m_fileTimes.begin(); it != m_fileTimes.end();) {
        if (!areaIds.count(AreaOfKey(it->first))) {
            m_reminders.erase(it->first);
            it = m_fileTimes.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<NoteReminder> NoteReminderIndex::Due(int64_t now) const {
    std::vector<NoteReminder> due;
    for (const auto& [key, entry] : m_reminders)
        if (entry.reminder.time <= now) due.push_back(entry.reminder);
    std::sort(due.begin(), due.end(), [](const NoteReminder& a, const NoteReminder& b) {
        if (a.time != b.time) return a.time < b.time;
        return a.noteId < b.noteId;
    });
    return due;
}

int64_t AddLocalDays(int64_t time, int32_t days) {
    // Plain days of 24 hours, used when the local calendar cannot give an answer.
    const int64_t fallback = time + static_cast<int64_t>(days) * 86400;
    SYSTEMTIME local;
    if (!LocalTimeOfSeconds(time, local)) return fallback;
    const int64_t day = DaysFromCivil(local.wYear, local.wMonth, local.wDay) + days;
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    CivilFromDays(day, year, month, dayOfMonth);
    // The range of years a SYSTEMTIME can hold.
    if (year < 1601 || year > 30827) return fallback;
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(dayOfMonth);
    // SYSTEMTIME counts from Sunday as 0, so 6 wraps to 0.
    local.wDayOfWeek = static_cast<WORD>((WeekdayFromDays(day) + 1) % 7);
    int64_t seconds = 0;
    if (!SecondsOfLocalTime(local, seconds)) return fallback;
    return seconds;
}

int64_t NextReminderTime(int64_t time, const std::wstring& repeat, int64_t now) {
    if (time <= 0) return 0;
    int step = 0;
    if (repeat == L"daily") {
        step = 1;
    } else if (repeat == L"weekly") {
        step = 7;
    } else {
        return 0;
    }
    if (now < time) return time;
    const int64_t periods = (now - time) / (static_cast<int64_t>(step) * 86400);
    if (periods > 1) {
        // One period short, because a clock change makes some local days longer or shorter than 24
        // hours and a full jump might pass the first time after now. Weekly and 30 days late:
        // periods is 4, the jump is 21 days, and the loop goes on to 28 and 35.
        const int64_t jump = static_cast<int64_t>(step) * (periods - 1);
        time = AddLocalDays(time, static_cast<int32_t>(std::min<int64_t>(jump, INT32_MAX)));
        if (now < time) return time;
    }
    for (int i = 0; i < kMaxSteps && time <= now; ++i)
        time = AddLocalDays(time, step);
    // 0 means no next time, here when the step limit was reached first.
    return time > now ? time : 0;
}

std::wstring FormatLocalDateTime(int64_t time) {
    SYSTEMTIME local{};
    if (!LocalTimeOfSeconds(time, local)) return L" ";
    return FormatShortDateTime(local);
}

// The same words that NextReminderTime knows; an empty repeat is valid and gives no next time.
bool IsValidRepeat(const std::wstring& repeat) { return repeat.empty() || repeat == L"daily" || repeat == L"weekly"; }

}  // namespace korv
