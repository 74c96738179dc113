#include "core/GroupFile.h"

#include "core/FileUtil.h"

namespace korv {

namespace {

constexpr wchar_t kGroupExtension[] = L".korvgroup";
constexpr size_t kGroupExtensionLength = 10;
constexpr wchar_t kScriptExtension[] = L".korvscript";
constexpr size_t kScriptExtensionLength = 11;
constexpr wchar_t kPlacementMarker[] = L"#win|";

bool EndsWithLower(const std::wstring& text, const wchar_t* suffix, size_t length) {
    return ToLower(text.substr(text.size() - length)) == suffix;
}

}  // namespace

std::vector<std::wstring> ReadTextLines(const std::wstring& path) {
    std::vector<std::wstring> lines;
    std::wstring text;
    if (!ReadUtf8File(path, text)) return lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' '))
            line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::wstring> ReadGroupItems(const std::wstring& path) {
    std::vector<std::wstring> items;
    for (std::wstring& line : ReadTextLines(path))
        if (line.rfind(kPlacementMarker, 0) != 0) items.push_back(std::move(line));
    return items;
}

bool IsGroupFile(const std::wstring& path) {
    return path.size() > kGroupExtensionLength && EndsWithLower(path, kGroupExtension, kGroupExtensionLength);
}

std::wstring GroupDisplayName(const std::wstring& path) {
    std::wstring name = FileNameOf(path);
    if (IsGroupFile(name)) name.resize(name.size() - kGroupExtensionLength);
    return name;
}

bool IsWebUrl(const std::wstring& text) {
    const std::wstring lower = ToLower(text);
    for (const wchar_t* prefix : {L"http://", L"https://", L"ftp://"}) {
        const size_t n = wcslen(prefix);
        if (lower.size() > n && lower.compare(0, n, prefix) == 0)
            return lower.find_first_of(L" \t") == std::wstring::npos;
    }
    return false;
}

std::wstring UrlDisplayText(const std::wstring& url) {
    std::wstring rest = url;
    if (rest.size() >= 3) {
        const size_t scheme = rest.find(L"://");
        if (scheme != std::wstring::npos) rest.erase(0, scheme + 3);
    }
    if (rest.size() > 4 && rest.compare(0, 4, L"www.") == 0) rest.erase(0, 4);
    while (rest.size() > 1 && rest.back() == L'/')
        rest.pop_back();
    return rest;
}

bool IsScriptFile(const std::wstring& path) {
    return path.size() >= kScriptExtensionLength + 1 && EndsWithLower(path, kScriptExtension, kScriptExtensionLength);
}

std::wstring ScriptDisplayName(const std::wstring& path) {
    std::wstring name = FileNameOf(path);
    if (IsScriptFile(name)) name.resize(name.size() - kScriptExtensionLength);
    return name;
}

}  // namespace korv
