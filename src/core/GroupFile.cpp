/*
 * Keeps groups as plain text, one entry per line, where the "#win|" marker alone decides whether a
 * line is a window placement or a member. Both readers draw on ReadTextLines. A change reads the
 * present entries, rebuilds the whole text with BuildGroupText and replaces the file atomically,
 * so no state lives between calls. Members are compared in lower case but stored in the spelling
 * given. The name and web address helpers work on the text alone and do not touch the disk.
 */
#include "core/GroupFile.h"

#include "core/FileUtil.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwctype>
#include <set>

namespace korv {

namespace {

constexpr wchar_t kGroupExtension[] = L".korvgroup";
constexpr size_t kGroupExtensionLength = 10;
constexpr wchar_t kScriptExtension[] = L".korvscript";
constexpr size_t kScriptExtensionLength = 11;
constexpr wchar_t kPlacementMarker[] = L"#win|";

// The text must be at least `length` long, or the subtraction wraps and substr throws; both
// callers check the size first. The suffix must be lower case already, since only the text is
// folded.
bool EndsWithLower(const std::wstring& text, const wchar_t* suffix, size_t length) {
    return ToLower(text.substr(text.size() - length)) == suffix;
}

}  // namespace

std::vector<std::wstring> ReadTextLines(const std::wstring& path) {
    std::vector<std::wstring> lines;
    std::wstring text;
    if (!ReadUtf8File(path, text)) return lines;
    size_t start = 0;
    // `<=` lets a text that ends in a line feed yield one last empty piece, which is dropped
    // below. Without a final line feed, `end` becomes the text size and `start` moves past it,
    // ending the loop.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        // Only the end is trimmed: leading blanks stay part of the entry, and so do tabs.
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

namespace {

// Signed decimal with leading white space and one sign; no digits is 0, overflow saturates.
int ParsePlacementNumber(const std::wstring& field) {
    size_t i = 0;
    while (i < field.size() && iswspace(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == L'+' || field[i] == L'-')) negative = field[i++] == L'-';
    long long value = 0;
    // The cap of 2^32 lies beyond both int limits, so further digits cannot overflow the product
    // and the clamp below still saturates: "99999999999" gives 2147483647. Reading stops at the
    // first other character, so "12px" is 12.
    for (; i < field.size() && field[i] >= L'0' && field[i] <= L'9'; ++i)
        value = std::min<long long>(value * 10 + (field[i] - L'0'), 1LL << 32);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

std::vector<GroupWindowPlacement> ReadGroupPlacements(const std::wstring& path) {
    std::vector<GroupWindowPlacement> placements;
    for (const std::wstring& line : ReadTextLines(path)) {
        if (line.rfind(kPlacementMarker, 0) != 0) continue;
        std::wstring fields[5];
        // The first field starts right after the five characters of "#win|". Five bars are then
        // consumed and the rest is the path, so a bar inside the path does no harm:
        // "#win|-8|0|800|600|1|C:\a.exe" gives x -8, y 0, 800 by 600, maximized.
        size_t start = 5;
        bool complete = true;
        for (std::wstring& field : fields) {
            const size_t bar = line.find(L'|', start);
            if (bar == std::wstring::npos) {
                complete = false;
                break;
            }
            field = line.substr(start, bar - start);
            start = bar + 1;
        }
        // Fewer than five bars or an empty path drops this line only; the others are still read.
        if (!complete || start >= line.size()) continue;
        GroupWindowPlacement p{line.substr(start),
                               ParsePlacementNumber(fields[0]),
                               ParsePlacementNumber(fields[1]),
                               ParsePlacementNumber(fields[2]),
                               ParsePlacementNumber(fields[3]),
                               fields[4] == L"1"};
        // Position may be negative, as on a monitor left of the primary one, but a size of zero or
        // less is no usable window. Text without digits parses as 0 and so fails here too when it
        // stands for a size.
        if (p.width > 0 && p.height > 0) placements.push_back(std::move(p));
    }
    return placements;
}

// The field order must match what ReadGroupPlacements cuts apart.
std::wstring BuildGroupText(const std::vector<std::wstring>& items,
                            const std::vector<GroupWindowPlacement>& placements) {
    std::wstring text;
    for (const std::wstring& item : items)
        text += item + L"\n";
    for (const GroupWindowPlacement& p : placements)
        text += kPlacementMarker + std::to_wstring(p.x) + L"|" + std::to_wstring(p.y) + L"|" +
                std::to_wstring(p.width) + L"|" + std::to_wstring(p.height) + L"|" + (p.maximized ? L"1" : L"0") +
                L"|" + p.path + L"\n";
    return text;
}

bool WriteGroupFile(const std::wstring& path, const std::vector<std::wstring>& items) {
    std::set<std::wstring> members;
    for (const std::wstring& item : items)
        members.insert(ToLower(item));
    // The old placements have to be read before the write replaces the file they stand in. One
    // whose path is no longer among the items is left behind here.
    std::vector<GroupWindowPlacement> kept;
    for (GroupWindowPlacement& p : ReadGroupPlacements(path))
        if (members.count(ToLower(p.path))) kept.push_back(std::move(p));
    // The result is not looked at, because a folder that is still absent makes the write fail.
    EnsureDirectory(ParentDirOf(path));
    return WriteFileAtomic(path, BuildGroupText(items, kept));
}

// Placements are written without a check against the members; one for a path outside the group
// lasts until the next WriteGroupFile filters it out.
bool SaveGroupPlacements(const std::wstring& path, const std::vector<GroupWindowPlacement>& placements) {
    return WriteFileAtomic(path, BuildGroupText(ReadGroupItems(path), placements));
}

int AddToGroupFile(const std::wstring& path, const std::vector<std::wstring>& paths) {
    std::vector<std::wstring> items = ReadGroupItems(path);
    std::set<std::wstring> members;
    for (const std::wstring& item : items)
        members.insert(ToLower(item));
    int added = 0;
    for (const std::wstring& p : paths) {
        // The insert tests and records in one step, so "A.exe" and "a.exe" in the same call add
        // one entry, in the spelling that came first.
        if (p.empty() || IsGroupFile(p) || !members.insert(ToLower(p)).second) continue;
        items.push_back(p);
        ++added;
    }
    if (added == 0) return 0;
    return WriteGroupFile(path, items) ? added : 0;
}

bool RemoveFromGroupFile(const std::wstring& path, const std::wstring& item) {
    std::vector<std::wstring> items = ReadGroupItems(path);
    const std::wstring lower = ToLower(item);
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const std::wstring& m) { return ToLower(m) == lower; });
    if (found == items.end()) return false;
    // A second entry equal but for case stays, and with it the placement, since WriteGroupFile
    // still finds the path among the members.
    items.erase(found);
    return WriteGroupFile(path, items);
}

bool IsGroupFile(const std::wstring& path) {
    // The strict comparison demands a character before the extension, so GroupDisplayName leaves a
    // file called just ".korvgroup" whole instead of showing an empty name.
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
