#include "widgets/feeds/SystemZones.h"

#include <cwctype>
#include <iterator>

namespace korv {

namespace {

// The common IANA names, for systems without ICU.
// clang-format off
constexpr const wchar_t* kIanaToWindows[][2] = {
    {L"Africa/Cairo", L"Egypt Standard Time"},
    {L"Africa/Johannesburg", L"South Africa Standard Time"},
    {L"Africa/Lagos", L"W. Central Africa Standard Time"},
    {L"Africa/Nairobi", L"E. Africa Standard Time"},
    {L"America/Anchorage", L"Alaskan Standard Time"},
    {L"America/Argentina/Buenos_Aires", L"Argentina Standard Time"},
    {L"America/Bogota", L"SA Pacific Standard Time"},
    {L"America/Buenos_Aires", L"Argentina Standard Time"},
    {L"America/Caracas", L"Venezuela Standard Time"},
    {L"America/Chicago", L"Central Standard Time"},
    {L"America/Denver", L"Mountain Standard Time"},
    {L"America/Detroit", L"Eastern Standard Time"},
    {L"America/Edmonton", L"Mountain Standard Time"},
    {L"America/Halifax", L"Atlantic Standard Time"},
    {L"America/Lima", L"SA Pacific Standard Time"},
    {L"America/Los_Angeles", L"Pacific Standard Time"},
    {L"America/Mexico_City", L"Central Standard Time (Mexico)"},
    {L"America/New_York", L"Eastern Standard Time"},
    {L"America/Phoenix", L"US Mountain Standard Time"},
    {L"America/Santiago", L"Pacific SA Standard Time"},
    {L"America/Sao_Paulo", L"E. South America Standard Time"},
    {L"America/St_Johns", L"Newfoundland Standard Time"},
    {L"America/Toronto", L"Eastern Standard Time"},
    {L"America/Vancouver", L"Pacific Standard Time"},
    {L"America/Winnipeg", L"Central Standard Time"},
    {L"Asia/Bangkok", L"SE Asia Standard Time"},
    {L"Asia/Calcutta", L"India Standard Time"},
    {L"Asia/Dhaka", L"Bangladesh Standard Time"},
    {L"Asia/Dubai", L"Arabian Standard Time"},
    {L"Asia/Hong_Kong", L"China Standard Time"},
    {L"Asia/Jakarta", L"SE Asia Standard Time"},
    {L"Asia/Jerusalem", L"Israel Standard Time"},
    {L"Asia/Karachi", L"Pakistan Standard Time"},
    {L"Asia/Kolkata", L"India Standard Time"},
    {L"Asia/Kuala_Lumpur", L"Singapore Standard Time"},
    {L"Asia/Riyadh", L"Arab Standard Time"},
    {L"Asia/Seoul", L"Korea Standard Time"},
    {L"Asia/Shanghai", L"China Standard Time"},
    {L"Asia/Singapore", L"Singapore Standard Time"},
    {L"Asia/Taipei", L"Taipei Standard Time"},
    {L"Asia/Tehran", L"Iran Standard Time"},
    {L"Asia/Tokyo", L"Tokyo Standard Time"},
    {L"Atlantic/Reykjavik", L"Greenwich Standard Time"},
    {L"Australia/Adelaide", L"Cen. Australia Standard Time"},
    {L"Australia/Brisbane", L"E. Australia Standard Time"},
    {L"Australia/Melbourne", L"AUS Eastern Standard Time"},
    {L"Australia/Perth", L"W. Australia Standard Time"},
    {L"Australia/Sydney", L"AUS Eastern Standard Time"},
    {L"Etc/GMT", L"UTC"},
    {L"Etc/UTC", L"UTC"},
    {L"Europe/Amsterdam", L"W. Europe Standard Time"},
    {L"Europe/Athens", L"GTB Standard Time"},
    {L"Europe/Belgrade", L"Central Europe Standard Time"},
    {L"Europe/Berlin", L"W. Europe Standard Time"},
    {L"Europe/Bratislava", L"Central Europe Standard Time"},
    {L"Europe/Brussels", L"Romance Standard Time"},
    {L"Europe/Bucharest", L"GTB Standard Time"},
    {L"Europe/Budapest", L"Central Europe Standard Time"},
    {L"Europe/Copenhagen", L"Romance Standard Time"},
    {L"Europe/Dublin", L"GMT Standard Time"},
    {L"Europe/Helsinki", L"FLE Standard Time"},
    {L"Europe/Istanbul", L"Turkey Standard Time"},
    {L"Europe/Kiev", L"FLE Standard Time"},
    {L"Europe/Kyiv", L"FLE Standard Time"},
    {L"Europe/Lisbon", L"GMT Standard Time"},
    {L"Europe/Ljubljana", L"Central Europe Standard Time"},
    {L"Europe/London", L"GMT Standard Time"},
    {L"Europe/Luxembourg", L"W. Europe Standard Time"},
    {L"Europe/Madrid", L"Romance Standard Time"},
    {L"Europe/Minsk", L"Belarus Standard Time"},
    {L"Europe/Moscow", L"Russian Standard Time"},
    {L"Europe/Oslo", L"W. Europe Standard Time"},
    {L"Europe/Paris", L"Romance Standard Time"},
    {L"Europe/Prague", L"Central Europe Standard Time"},
    {L"Europe/Riga", L"FLE Standard Time"},
    {L"Europe/Rome", L"W. Europe Standard Time"},
    {L"Europe/Sofia", L"FLE Standard Time"},
    {L"Europe/Stockholm", L"W. Europe Standard Time"},
    {L"Europe/Tallinn", L"FLE Standard Time"},
    {L"Europe/Vienna", L"W. Europe Standard Time"},
    {L"Europe/Vilnius", L"FLE Standard Time"},
    {L"Europe/Warsaw", L"Central European Standard Time"},
    {L"Europe/Zagreb", L"Central European Standard Time"},
    {L"Europe/Zurich", L"W. Europe Standard Time"},
    {L"GMT", L"UTC"},
    {L"Pacific/Auckland", L"New Zealand Standard Time"},
    {L"Pacific/Honolulu", L"Hawaiian Standard Time"},
    {L"UTC", L"UTC"},
};
// clang-format on

// A registry key name of our choosing: a subkey path or an over-long name
// could reach other keys than the zones'.
bool IsPlainKeyName(const std::wstring& name) {
    if (name.empty() || name.size() >= 128) return false;
    for (const wchar_t c : name)
        if (c == L'\\' || c < 32) return false;
    return true;
}

bool SameLetters(const std::wstring& a, const wchar_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return i == a.size() && !b[i];
}

// ucal_getWindowsTimeZoneID of the ICU that Windows 10 1903 and later ship.
using IcuWindowsId = int32_t(__cdecl*)(const wchar_t* id, int32_t length, wchar_t* out, int32_t capacity, int* status);

IcuWindowsId SystemIcu() {
    static const IcuWindowsId icu = [] {
        HMODULE module = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module) return IcuWindowsId{};
        return reinterpret_cast<IcuWindowsId>(
            reinterpret_cast<void*>(GetProcAddress(module, "ucal_getWindowsTimeZoneID")));
    }();
    return icu;
}

}  // namespace

bool SystemZoneRule(const std::wstring& windowsId, int year, TIME_ZONE_INFORMATION& rule) {
    if (!IsPlainKeyName(windowsId) || year < 1601 || year > 30827) return false;
    SystemZoneRuleFn seam;
    SystemZoneSeam::With([&](const SystemZoneRuleFn& f) { seam = f; });
    if (seam) return seam(windowsId, year, rule);
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    windowsId.copy(zone.TimeZoneKeyName, std::size(zone.TimeZoneKeyName) - 1);
    return GetTimeZoneInformationForYear(static_cast<USHORT>(year), &zone, &rule) != FALSE;
}

std::wstring BuiltInWindowsZoneOfIana(const std::wstring& iana) {
    for (const auto& entry : kIanaToWindows)
        if (SameLetters(iana, entry[0])) return entry[1];
    return {};
}

std::wstring WindowsZoneOfIana(const std::wstring& iana) {
    IanaZoneMapFn seam;
    IanaZoneSeam::With([&](const IanaZoneMapFn& f) { seam = f; });
    if (seam) return seam(iana);
    if (iana.empty() || iana.size() > 256) return {};
    if (const IcuWindowsId icu = SystemIcu()) {
        wchar_t out[128]{};
        int status = 0;
        const int32_t n = icu(iana.c_str(), static_cast<int32_t>(iana.size()), out, 127, &status);
        if (status <= 0 && n > 0 && n < 128) return std::wstring(out, static_cast<size_t>(n));
    }
    return BuiltInWindowsZoneOfIana(iana);
}

}  // namespace korv
