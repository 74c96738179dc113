/*
 * Maps an IANA zone name to a Windows zone id, and fetches the rule Windows holds for such an id
 * in a given year. The name goes first to the system's ICU and, when that gives no usable answer,
 * to a binary search of the built-in table. A seam, when set, replaces either lookup. Failure
 * shows as an empty string or false.
 */
#include "widgets/feeds/SystemZones.h"

#include "widgets/feeds/IanaZoneTable.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace korv {

namespace {

// A registry key name of our choosing: a subkey path or an over-long name
// could reach other keys than the zones'.
bool IsPlainKeyName(const std::wstring& name) {
    // At most 127 characters, so that the name and its terminator fit TimeZoneKeyName.
    if (name.empty() || name.size() >= 128) return false;
    for (const wchar_t c : name)
        if (c == L'\\' || c < 32) return false;
    return true;
}

char AsciiLower(wchar_t c) { return static_cast<char>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c); }

// A name of the table against a lower-case key, letter case ignored: <0, 0, >0.
int CompareLower(const char* name, const std::string& key) {
    size_t i = 0;
    for (; name[i] && i < key.size(); ++i) {
        const auto a = static_cast<unsigned char>(AsciiLower(name[i]));
        const auto b = static_cast<unsigned char>(key[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    // The key is a proper prefix here and sorts first: "Asia/A" comes before "Asia/Aden".
    if (name[i]) return 1;
    return i < key.size() ? -1 : 0;
}

// ucal_getWindowsTimeZoneID of the ICU that Windows 10 1903 and later ship.
using IcuWindowsId = int32_t(__cdecl*)(const wchar_t* id, int32_t length, wchar_t* out, int32_t capacity, int* status);

IcuWindowsId SystemIcu() {
    // Resolved once, a failure included; the module is never freed, so the pointer stays valid.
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
    // The year bounds also keep the cast to USHORT lossless.
    if (!IsPlainKeyName(windowsId) || year < 1601 || year > 30827) return false;
    SystemZoneRuleFn seam;
    SystemZoneSeam::With([&](const SystemZoneRuleFn& f) { seam = f; });
    if (seam) return seam(windowsId, year, rule);
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    // copy adds no terminator; the zeroed struct supplies it.
    windowsId.copy(zone.TimeZoneKeyName, std::size(zone.TimeZoneKeyName) - 1);
    return GetTimeZoneInformationForYear(static_cast<USHORT>(year), &zone, &rule) != FALSE;
}

std::wstring BuiltInWindowsZoneOfIana(const std::wstring& iana) {
    // The table's names are ASCII; any other character names none of them.
    std::string key;
    for (const wchar_t c : iana) {
        // Tested before narrowing, or U+0161 would become 0x61, an "a".
        if (c <= 0 || c >= 0x80) return {};
        key += AsciiLower(c);
    }
    const std::span<const IanaZoneName> names = IanaZoneNames();
    // Needs the table sorted by lower-cased name, in CompareLower's byte order.
    const auto it = std::lower_bound(names.begin(), names.end(), key, [](const IanaZoneName& n, const std::string& k) {
        return CompareLower(n.iana, k) < 0;
    });
    if (it == names.end() || CompareLower(it->iana, key) != 0) return {};
    std::wstring windows;
    for (const char* c = WindowsZoneName(it->windows); c && *c; ++c)
        windows += static_cast<wchar_t>(*c);
    return windows;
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
        // ICU warnings are negative and still carry a result; only positive codes are errors.
        if (status <= 0 && n > 0 && n < 128) return std::wstring(out, static_cast<size_t>(n));
    }
    return BuiltInWindowsZoneOfIana(iana);
}

}  // namespace korv
