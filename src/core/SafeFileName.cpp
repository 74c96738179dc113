/*
 * Turns foreign text into one file name that Win32 takes literally, and finds a path for it in a
 * folder. SanitizeFileName works in a fixed order: characters first, then the end of the name,
 * then the device check, which therefore sees the name as it will be written. IsWin32AliasName
 * judges a name without changing it. UniqueLinkPath checks no characters itself, so it relies on a
 * name that is already clean.
 */
#include "core/SafeFileName.h"

#include "core/FileUtil.h"

#include <cwchar>

namespace korv {

namespace {

constexpr wchar_t kReserved[] = L"\\/:*?\"<>|";
constexpr size_t kNumberSuffixLength = 6;  // " (999)"

}  // namespace

bool IsDeviceName(std::wstring_view name) {
    // The device is named by the part before the first dot, trailing blanks dropped.
    std::wstring_view stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.remove_suffix(1);
    // The longest device name, CONOUT$, has 7 characters, so a longer stem cannot match and the
    // copy below always fits the buffer.
    if (stem.size() > 7) return false;
    wchar_t upper[8] = {};
    for (size_t i = 0; i < stem.size(); ++i)
        upper[i] = stem[i] >= L'a' && stem[i] <= L'z' ? static_cast<wchar_t>(stem[i] - L'a' + L'A') : stem[i];
    const std::wstring_view base(upper, stem.size());
    for (std::wstring_view d : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (base == d) return true;
    if (base.size() != 4 || (base.substr(0, 3) != L"COM" && base.substr(0, 3) != L"LPT")) return false;
    // Superscript one, two and three name the same ports.
    const wchar_t d = base[3];
    return (d >= L'1' && d <= L'9') || d == L'\u00B9' || d == L'\u00B2' || d == L'\u00B3';
}

bool IsWin32AliasName(std::wstring_view name) {
    if (name.empty()) return false;
    if (name.back() == L'.' || name.back() == L' ') return true;
    // Characters Win32 takes for a stream (':'), a wildcard or nothing at all.
    for (wchar_t c : name)
        if (c < 32 || std::wcschr(L"<>:\"/\\|?*", c)) return true;
    return IsDeviceName(name);
}

std::wstring SanitizeFileName(const std::wstring& name) {
    std::wstring out;
    out.reserve(name.size());
    for (const wchar_t ch : name) {
        // NUL has to go before the wcschr test, which would otherwise match the terminator of
        // kReserved.
        if (ch < 0x20 || ch == 0x7F) continue;
        out += wcschr(kReserved, ch) ? L'_' : ch;
    }
    while (!out.empty() && (out.back() == L'.' || out.back() == L' '))
        out.pop_back();
    if (out.empty()) return L"Eintrag";
    if (IsDeviceName(out)) out.insert(0, 1, L'_');
    return out;
}

std::wstring UniqueLinkPath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension) {
    std::wstring stem = name;
    const size_t fixed = folder.size() + 1 + kNumberSuffixLength + extension.size();
    // With a folder of 200 characters and ".lnk", fixed is 200 + 1 + 6 + 4 = 211, so the stem
    // keeps at most 48.
    if (fixed + stem.size() >= MAX_PATH) stem.resize(fixed < MAX_PATH - 1 ? MAX_PATH - 1 - fixed : 1);
    std::wstring path = folder + L"\\" + stem + extension;
    for (int n = 2; n <= 999 && PathExists(path); ++n)
        path = folder + L"\\" + stem + L" (" + std::to_wstring(n) + L")" + extension;
    return path;
}

}  // namespace korv
