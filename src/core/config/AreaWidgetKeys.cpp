/*
 * Copies the widget settings of an area between its JSON object and AreaCfg. Reading is one pass
 * that gives each field a value, taken from the key or from a default, and brings it into its
 * range. Writing is split by family, and the families differ: clock, system, stopwatch, countdown,
 * snippet and agenda keys are written in full, while most notes keys and the windows keys are left
 * out at their default. Those omissions are only correct as long as the reader's defaults agree
 * with them.
 */
#include "core/config/AreaWidgetKeys.h"

#include "core/config/AreaCfg.h"
#include "core/config/AreaReadHelpers.h"

#include <algorithm>

namespace korv {

namespace {

constexpr int kMaxCountdownSeconds = 3596400;  // 999 hours
constexpr size_t kMaxLaps = 99;
constexpr size_t kCdMessageMax = 200;
constexpr size_t kNoteTextMax = 20000;
constexpr size_t kNoteIdMax = 64;
constexpr size_t kFontFaceMax = 31;  // a face name holds at most 31 characters
constexpr size_t kCollapsedMax = 20000;

// 64-bit members are truncated toward zero; anything not representable counts
// as missing.
int64_t GetInt64AtLeast(const JsonValue& obj, const std::wstring& key, int64_t def, int64_t min) {
    // The minimum is applied to the default as well, so `def` must not lie below `min` if it is to
    // survive.
    return std::max<int64_t>(obj.GetInt64(key, def), min);
}

// Elements that are not numbers or do not fit 64 bits are skipped and do not count towards the
// limit. The first 99 usable laps are kept in document order.
std::vector<int64_t> ReadLaps(const JsonValue& obj) {
    std::vector<int64_t> laps;
    const JsonValue* v = obj.Find(L"swLaps");
    if (!v || !v->IsArray()) return laps;
    for (const JsonValue& e : v->Elements()) {
        if (laps.size() >= kMaxLaps) break;
        long long lap = 0;
        if (e.IsNumber() && DoubleToInt64(e.Number(), lap)) laps.push_back(lap);
    }
    return laps;
}

void SetBool(JsonValue& obj, const wchar_t* key, bool b) { obj.Set(key, JsonValue::MakeBool(b)); }
void SetInt(JsonValue& obj, const wchar_t* key, int64_t v) { obj.Set(key, IntToJson(v)); }
void SetText(JsonValue& obj, const wchar_t* key, const std::wstring& s) { obj.Set(key, JsonValue::MakeString(s)); }

}  // namespace

// Fields are assigned whether or not their key exists, so values already in `area` do not survive
// the call. A default changed here also changes the meaning of stored documents that lack the key.
void ReadWidgetKeys(const JsonValue& obj, AreaCfg& area) {
    area.clock24 = obj.GetBool(L"clock24", true);
    area.clockSeconds = obj.GetBool(L"clockSeconds", true);
    area.clockDate = obj.GetBool(L"clockDate", true);
    area.url = obj.GetString(L"url", std::wstring());
    area.diskThroughput = obj.GetBool(L"diskThroughput", true);
    area.diskCapacity = obj.GetBool(L"diskCapacity", true);

    area.sysCpu = obj.GetBool(L"sysCpu", true);
    area.sysRam = obj.GetBool(L"sysRam", true);
    area.sysNet = obj.GetBool(L"sysNet", true);
    area.sysBattery = obj.GetBool(L"sysBattery", true);
    area.sysStyle = GetClampedInt(obj, L"sysStyle", 0, 0, 3);
    int interval = obj.GetInt(L"sysIntervalSec", 1);
    // Only 1, 2 and 5 are accepted. Other numbers are not rounded to a neighbour: 3 and 60 both
    // become 1.
    area.sysIntervalSec = (interval == 2 || interval == 5) ? interval : 1;
    area.sysBits = obj.GetBool(L"sysBits", false);
    area.sysGpu = obj.GetBool(L"sysGpu", false);
    area.sysTemp = obj.GetBool(L"sysTemp", false);
    area.sysWarn = GetClampedInt(obj, L"sysWarn", 75, 1, 99);
    // Keeps the critical level above the warning level, so `sysWarn` must be read first. A warning
    // level of 95 with no stored `sysCrit` gives max(90, 96) = 96. As `sysWarn` ends at 99, the
    // result cannot exceed 100.
    area.sysCrit = std::max(std::min(obj.GetInt(L"sysCrit", 90), 100), area.sysWarn + 1);

    area.swElapsedMs = GetInt64AtLeast(obj, L"swElapsedMs", 0, 0);
    area.swStartedAt = GetInt64AtLeast(obj, L"swStartedAt", 0, 0);
    area.swLaps = ReadLaps(obj);
    area.swFraction = obj.GetBool(L"swFraction", true);

    // The fallback need not be in the allowed list: a stored "duration" matches nothing there and
    // yields the same text.
    area.cdMode = GetEnumText(obj, L"cdMode", {L"until"}, L"duration");
    area.cdSeconds = GetClampedInt(obj, L"cdSeconds", 300, 1, kMaxCountdownSeconds);
    area.cdTarget = obj.GetString(L"cdTarget", std::wstring());
    area.cdMessage = GetCutString(obj, L"cdMessage", kCdMessageMax);
    area.cdSound = obj.GetBool(L"cdSound", true);
    // Here -1 stands for a missing value and stays distinct from a stored 0; anything lower is
    // raised to -1.
    area.cdRemainingMs = GetInt64AtLeast(obj, L"cdRemainingMs", -1, -1);
    area.cdEndsAt = GetInt64AtLeast(obj, L"cdEndsAt", 0, 0);

    area.refreshSec = GetClampedInt(obj, L"refreshSec", 0, 0, 86400);

    area.noteText = GetCutString(obj, L"noteText", kNoteTextMax);
    area.noteMigrated = obj.GetBool(L"noteMigrated", false);
    // An over-long id is dropped rather than cut, because a shortened id would be a different one.
    area.noteSelected = GetBoundedString(obj, L"noteSelected", kNoteIdMax);
    area.noteListShown = obj.GetBool(L"noteListShown", true);
    area.noteToolbar = obj.GetBool(L"noteToolbar", true);
    area.noteSort = GetEnumText(obj, L"noteSort", {L"title"}, L"modified");
    area.noteTagFilter = GetBoundedString(obj, L"noteTagFilter", kNoteIdMax);
    area.noteShowArchive = obj.GetBool(L"noteShowArchive", false);
    area.noteTrashDays = GetClampedInt(obj, L"noteTrashDays", 30, 0, 3650);
    area.noteHistoryCount = GetClampedInt(obj, L"noteHistoryCount", 20, 0, 500);
    area.noteHistoryMinutes = GetClampedInt(obj, L"noteHistoryMinutes", 5, 0, 1440);
    area.noteFontFace = GetBoundedString(obj, L"noteFontFace", kFontFaceMax);
    int pt = obj.GetInt(L"noteFontPt", 0);
    // Zero is let through as a value of its own, outside the range of real sizes. Anything else is
    // clamped, so 3 becomes 6 and 100 becomes 72; a plain clamp would turn 0 into 6.
    area.noteFontPt = pt == 0 ? 0 : ClampInt(pt, 6, 72);
    area.noteLineSpacing = GetClampedInt(obj, L"noteLineSpacing", 100, 100, 200);
    area.noteMargin = GetClampedInt(obj, L"noteMargin", 0, 0, 40);
    area.noteZoom = GetClampedInt(obj, L"noteZoom", 100, 50, 300);
    area.noteAutoLockMinutes = GetClampedInt(obj, L"noteAutoLockMinutes", 5, 0, 1440);

    area.snippetText = GetCutString(obj, L"snippetText", kSnippetTextMax);
    area.snippetMode = GetEnumText(obj, L"snippetMode", {L"paste", L"type"}, L"copy");
    area.snippetClearSec = GetClampedInt(obj, L"snippetClearSec", 30, 0, 3600);
    area.snippetCollapsed = GetCutString(obj, L"snippetCollapsed", kCollapsedMax);

    // Unknown text falls back to "week". The comparison is exact, so "Day" does too.
    area.calPeriod = GetEnumText(obj, L"calPeriod", {L"day", L"month"}, L"week");
    area.calMinutes = GetClampedInt(obj, L"calMinutes", 15, 1, 1440);

    area.winAllDesktops = obj.GetBool(L"winAllDesktops", false);
    area.winCollapsed = GetCutString(obj, L"winCollapsed", kCollapsedMax);
}

void WriteClockDiskKeys(JsonValue& obj, const AreaCfg& area) {
    SetBool(obj, L"clock24", area.clock24);
    SetBool(obj, L"clockSeconds", area.clockSeconds);
    SetBool(obj, L"clockDate", area.clockDate);
    SetBool(obj, L"diskThroughput", area.diskThroughput);
    SetBool(obj, L"diskCapacity", area.diskCapacity);
}

void WriteSysInfoKeys(JsonValue& obj, const AreaCfg& area) {
    SetBool(obj, L"sysCpu", area.sysCpu);
    SetBool(obj, L"sysRam", area.sysRam);
    SetBool(obj, L"sysNet", area.sysNet);
    SetBool(obj, L"sysBattery", area.sysBattery);
    SetInt(obj, L"sysStyle", area.sysStyle);
    SetInt(obj, L"sysIntervalSec", area.sysIntervalSec);
    SetBool(obj, L"sysBits", area.sysBits);
    SetBool(obj, L"sysGpu", area.sysGpu);
    SetBool(obj, L"sysTemp", area.sysTemp);
    SetInt(obj, L"sysWarn", area.sysWarn);
    SetInt(obj, L"sysCrit", area.sysCrit);
}

// The 64-bit values pass through a double in IntToJson, so they survive a save and load exactly up
// to 2^53.
void WriteStopwatchKeys(JsonValue& obj, const AreaCfg& area) {
    SetInt(obj, L"swElapsedMs", area.swElapsedMs);
    SetInt(obj, L"swStartedAt", area.swStartedAt);
    JsonValue laps = JsonValue::MakeArray();
    for (int64_t lap : area.swLaps)
        laps.Push(IntToJson(lap));
    // The array is written even when there are no laps.
    obj.Set(L"swLaps", std::move(laps));
    SetBool(obj, L"swFraction", area.swFraction);
}

void WriteCountdownKeys(JsonValue& obj, const AreaCfg& area) {
    SetText(obj, L"cdMode", area.cdMode);
    SetInt(obj, L"cdSeconds", area.cdSeconds);
    SetText(obj, L"cdTarget", area.cdTarget);
    SetText(obj, L"cdMessage", area.cdMessage);
    SetBool(obj, L"cdSound", area.cdSound);
    SetInt(obj, L"cdRemainingMs", area.cdRemainingMs);
    SetInt(obj, L"cdEndsAt", area.cdEndsAt);
}

// Apart from the text, a key is written only when its value differs from the default. Each value
// compared here must equal the fallback in ReadWidgetKeys. If the reader's default for
// `noteTrashDays` became 60 while 30 stayed here, a chosen 30 would be left out and come back as
// 60.
void WriteNotesKeys(JsonValue& obj, const AreaCfg& area) {
    SetText(obj, L"noteText", area.noteText);
    // The reader assumes false, so only true needs storing. For `noteListShown` and `noteToolbar`
    // it is the other way round.
    if (area.noteMigrated) SetBool(obj, L"noteMigrated", true);
    if (!area.noteSelected.empty()) SetText(obj, L"noteSelected", area.noteSelected);
    if (!area.noteListShown) SetBool(obj, L"noteListShown", false);
    if (!area.noteToolbar) SetBool(obj, L"noteToolbar", false);
    if (area.noteSort != L"modified") SetText(obj, L"noteSort", area.noteSort);
    if (!area.noteTagFilter.empty()) SetText(obj, L"noteTagFilter", area.noteTagFilter);
    if (area.noteShowArchive) SetBool(obj, L"noteShowArchive", true);
    if (area.noteZoom != 100) SetInt(obj, L"noteZoom", area.noteZoom);
    if (!area.noteFontFace.empty()) SetText(obj, L"noteFontFace", area.noteFontFace);
    // Zero is left out and read back as zero, which the reader exempts from its clamp.
    if (area.noteFontPt != 0) SetInt(obj, L"noteFontPt", area.noteFontPt);
    if (area.noteLineSpacing != 100) SetInt(obj, L"noteLineSpacing", area.noteLineSpacing);
    if (area.noteMargin != 0) SetInt(obj, L"noteMargin", area.noteMargin);
    if (area.noteTrashDays != 30) SetInt(obj, L"noteTrashDays", area.noteTrashDays);
    if (area.noteHistoryCount != 20) SetInt(obj, L"noteHistoryCount", area.noteHistoryCount);
    if (area.noteHistoryMinutes != 5) SetInt(obj, L"noteHistoryMinutes", area.noteHistoryMinutes);
    if (area.noteAutoLockMinutes != 5) SetInt(obj, L"noteAutoLockMinutes", area.noteAutoLockMinutes);
}

// Both keys follow the same rule as the notes keys: a missing key reads back as false or as empty
// text.
void WriteWindowsKeys(JsonValue& obj, const AreaCfg& area) {
    if (area.winAllDesktops) SetBool(obj, L"winAllDesktops", true);
    if (!area.winCollapsed.empty()) SetText(obj, L"winCollapsed", area.winCollapsed);
}

// Values are written as they stand, without a length check. Text beyond the reader's limits would
// be cut at the next load.
void WriteSnippetKeys(JsonValue& obj, const AreaCfg& area) {
    SetText(obj, L"snippetText", area.snippetText);
    SetText(obj, L"snippetMode", area.snippetMode);
    SetText(obj, L"snippetCollapsed", area.snippetCollapsed);
    SetInt(obj, L"snippetClearSec", area.snippetClearSec);
}

void WriteAgendaKeys(JsonValue& obj, const AreaCfg& area) {
    SetText(obj, L"calPeriod", area.calPeriod);
    SetInt(obj, L"calMinutes", area.calMinutes);
}

}  // namespace korv
