#include "core/SafeFileName.h"

#include "core/FileUtil.h"

#include <cwchar>

namespace korv {

namespace {

constexpr wchar_t kReserved[] = L"\\/:*?\"<>|";
constexpr size_t kNumberSuffixLength = 6;  // " (999)"

bool IsDeviceName(const std::wstring& name) {
    const std::wstring stem = ToLower(name.substr(0, name.find(L'.')));
    static const wchar_t* const kDevices[] = {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$"};
    for (const wchar_t* d : kDevices)
        if (stem == d) return true;
    if (stem.size() == 4 && (stem.compare(0, 3, L"com") == 0 || stem.compare(0, 3, L"lpt") == 0))
        return (stem[3] >= L'0' && stem[3] <= L'9') || stem[3] == 0xB9 || stem[3] == 0xB2 || stem[3] == 0xB3;
    return false;
}

}  // namespace

std::wstring SanitizeFileName(const std::wstring& name) {
    std::wstring out;
    out.reserve(name.size());
    for (const wchar_t ch : name) {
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
    if (fixed + stem.size() >= MAX_PATH) stem.resize(fixed < MAX_PATH - 1 ? MAX_PATH - 1 - fixed : 1);
    std::wstring path = folder + L"\\" + stem + extension;
    for (int n = 2; n <= 999 && PathExists(path); ++n)
        path = folder + L"\\" + stem + L" (" + std::to_wstring(n) + L")" + extension;
    return path;
}

}  // namespace korv
