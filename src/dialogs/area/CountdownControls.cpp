/*
 * Moves a countdown between the record and the controls of the dialog window passed in, keeping no
 * state here. InitCountdownControls fills the controls, and ReadCountdownControls stores both the
 * duration and the end time, whichever radio is checked. In between, the two notification handlers
 * make the radios follow what the user touched last.
 */
#include "dialogs/area/CountdownControls.h"

#include "core/LocalZone.h"
#include "core/Texts.h"
#include "dialogs/area/PageFields.h"
#include "fw/FormatText.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

namespace korv {

namespace {

// Indexed by button id minus kCdPresetFirstId, so the six entries must match the id range up to
// kCdPresetLastId.
constexpr int kPresetSeconds[] = {60, 300, 600, 900, 1800, 3600};
constexpr uint64_t kHourIn100ns = 36000000000ULL;

// 5025 s shows as 1 h, 83 - 60 = 23 min and 45 s.
void SetDuration(HWND dialog, int total) {
    const int hours = total / 3600;
    SetUnsignedField(dialog, kCdHoursId, hours);
    SetUnsignedField(dialog, kCdMinutesId, total / 60 - hours * 60);
    SetUnsignedField(dialog, kCdSecondsId, total % 60);
}

void CheckMode(HWND dialog, int radio) { CheckRadioButton(dialog, kCdDurationId, kCdUntilId, radio); }

// The hour is added as a FILETIME so that it carries over days, months and years: 23:30 gives
// 00:30 of the next day. If a conversion fails, the result is the current time.
SYSTEMTIME AnHourFromNow() {
    SYSTEMTIME now = LocalNow();
    FILETIME ft{};
    if (!SystemTimeToFileTime(&now, &ft)) return now;
    ULARGE_INTEGER v{};
    v.LowPart = ft.dwLowDateTime;
    v.HighPart = ft.dwHighDateTime;
    v.QuadPart += kHourIn100ns;
    ft.dwLowDateTime = v.LowPart;
    ft.dwHighDateTime = v.HighPart;
    SYSTEMTIME later{};
    return FileTimeToSystemTime(&ft, &later) ? later : now;
}

SYSTEMTIME PickerTime(HWND dialog, int id) {
    SYSTEMTIME t{};
    SendDlgItemMessageW(dialog, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
    return t;
}

}  // namespace

// Minutes and seconds above 59 carry over: 0 h 90 min gives 5400 s. Clamping each field first
// keeps the sum at 3812340 or less, far from overflow, before the total is clamped; three zeros
// give 1 s.
int CountdownSecondsOf(int hours, int minutes, int seconds) {
    const int h = std::clamp(hours, 0, 999);
    const int m = std::clamp(minutes, 0, 3540);
    const int s = std::clamp(seconds, 0, 3540);
    return std::clamp((h * 60 + m) * 60 + s, 1, kMaxCountdownSeconds);
}

std::optional<SYSTEMTIME> ParseCountdownTarget(const std::wstring& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (swscanf(text.c_str(), L"%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute) != 5 || year <= 1900)
        return std::nullopt;
    SYSTEMTIME t{};
    // Values out of range are pulled in, not refused: month 13 becomes 12 and hour 25 becomes 23.
    // A SYSTEMTIME holds no year after 30827.
    t.wYear = static_cast<WORD>(std::min(year, 30827));
    t.wMonth = static_cast<WORD>(std::clamp(month, 1, 12));
    t.wDay = static_cast<WORD>(std::clamp(day, 1, 31));
    t.wHour = static_cast<WORD>(std::clamp(hour, 0, 23));
    t.wMinute = static_cast<WORD>(std::clamp(minute, 0, 59));
    return t;
}

std::wstring FormatCountdownTarget(const SYSTEMTIME& local) {
    return fw::FormatText(L"%04d-%02d-%02d %02d:%02d",
                          {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute});
}

void InitCountdownControls(HWND dialog, const AreaCfg& record) {
    SetItemText(dialog, kCdDurationId, 114);
    SetItemText(dialog, kCdUntilId, 115);
    SetItemText(dialog, kCdHoursUnitId, 116);
    SetItemText(dialog, kCdMinutesUnitId, 117);
    SetItemText(dialog, kCdSecondsUnitId, 118);
    CheckMode(dialog, record.cdMode == L"until" ? kCdUntilId : kCdDurationId);
    SendDlgItemMessageW(dialog, kCdHoursSpinId, UDM_SETRANGE32, 0, 999);
    SendDlgItemMessageW(dialog, kCdMinutesSpinId, UDM_SETRANGE32, 0, 59);
    SendDlgItemMessageW(dialog, kCdSecondsSpinId, UDM_SETRANGE32, 0, 59);
    SetDuration(dialog, record.cdSeconds);
    // An empty or unreadable target opens as an hour from now.
    SYSTEMTIME target = ParseCountdownTarget(record.cdTarget).value_or(AnHourFromNow());
    target.wSecond = 0;
    target.wMilliseconds = 0;
    for (int id : {kCdDateId, kCdTimeId})
        SendDlgItemMessageW(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&target));
}

void ReadCountdownControls(HWND dialog, AreaCfg& record) {
    record.cdMode = IsBoxChecked(dialog, kCdUntilId) ? L"until" : L"duration";
    record.cdSeconds = CountdownSecondsOf(UnsignedField(dialog, kCdHoursId), UnsignedField(dialog, kCdMinutesId),
                                          UnsignedField(dialog, kCdSecondsId));
    // The date comes from one picker, the hour and minute from the other.
    SYSTEMTIME target = PickerTime(dialog, kCdDateId);
    const SYSTEMTIME time = PickerTime(dialog, kCdTimeId);
    target.wHour = time.wHour;
    target.wMinute = time.wMinute;
    record.cdTarget = FormatCountdownTarget(target);
}

bool OnCountdownCommand(HWND dialog, int id, int code, bool initialised) {
    if (id >= kCdPresetFirstId && id <= kCdPresetLastId && code == BN_CLICKED) {
        SetDuration(dialog, kPresetSeconds[id - kCdPresetFirstId]);
        CheckMode(dialog, kCdDurationId);
        return true;
    }
    if ((id == kCdHoursId || id == kCdMinutesId || id == kCdSecondsId) && code == EN_CHANGE) {
        // InitCountdownControls checks the radio before it fills these fields; without the test,
        // their EN_CHANGE would turn an "until" record into a duration.
        if (initialised) CheckMode(dialog, kCdDurationId);
        return true;
    }
    return false;
}

bool OnCountdownNotify(HWND dialog, const NMHDR& note, bool initialised) {
    if ((note.idFrom != kCdDateId && note.idFrom != kCdTimeId) || note.code != DTN_DATETIMECHANGE) return false;
    if (initialised) CheckMode(dialog, kCdUntilId);
    return true;
}

}  // namespace korv
