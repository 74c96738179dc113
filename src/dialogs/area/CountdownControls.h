// The countdown controls that the widget page and the set-time dialog share:
// a duration in hours, minutes and seconds with presets, or an end date and
// time, and what they store in the record.
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/Win32.h"

#include <optional>
#include <string>

namespace korv {

constexpr int kCdDurationId = 1419;
constexpr int kCdUntilId = 1420;
constexpr int kCdHoursId = 1421;
constexpr int kCdMinutesId = 1422;
constexpr int kCdSecondsId = 1423;
constexpr int kCdHoursUnitId = 1424;
constexpr int kCdMinutesUnitId = 1425;
constexpr int kCdSecondsUnitId = 1426;
constexpr int kCdDateId = 1427;
constexpr int kCdTimeId = 1428;
constexpr int kCdPresetFirstId = 1433;
constexpr int kCdPresetLastId = 1438;
constexpr int kCdHoursSpinId = 1570;
constexpr int kCdMinutesSpinId = 1571;
constexpr int kCdSecondsSpinId = 1572;

constexpr int kMaxCountdownSeconds = 3596400;

// The duration from the three fields: hours up to 999, minutes and seconds
// each up to 3540, the whole within 1 s and 999 h.
int CountdownSecondsOf(int hours, int minutes, int seconds);
// A stored "cdTarget": five numbers with a year above 1900, seconds 0.
std::optional<SYSTEMTIME> ParseCountdownTarget(const std::wstring& text);
// "2025-03-07 09:05".
std::wstring FormatCountdownTarget(const SYSTEMTIME& local);

void InitCountdownControls(HWND dialog, const AreaCfg& record);
void ReadCountdownControls(HWND dialog, AreaCfg& record);
// The dialog's handlers of the countdown controls' notifications, which
// change the radios only once the dialog is initialised; true when handled.
bool OnCountdownCommand(HWND dialog, int id, int code, bool initialised);
bool OnCountdownNotify(HWND dialog, const NMHDR& note, bool initialised);

}  // namespace korv
