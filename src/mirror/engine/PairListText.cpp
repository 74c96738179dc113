/*
 * Turns a pair list into text and back, then restores the settings that the text leaves out.
 * Parsing cleans both paths of a line and stops at the first line it refuses. Parsed pairs hold
 * only paths and the enabled flag, so CopyPairSettingsByPath belongs after a parse.
 */
#include "mirror/engine/PairListText.h"

#include "core/FileUtil.h"
#include "core/PortablePath.h"

namespace korv {

namespace {

// Lines are cut at LF, so the CR of a CR LF ending is still there to trim.
constexpr std::wstring_view kLineBlanks = L" \t\r";

std::wstring CleanPath(const std::wstring& raw) {
    std::wstring s = TrimChars(raw, kLineBlanks);
    if (s.size() >= 2 && s.front() == L'"' && s.back() == L'"') s = s.substr(1, s.size() - 2);
    for (wchar_t& c : s)
        if (c == L'/') c = L'\\';
    // Stops at three characters: "C:\" keeps its separator, "C:\Data\" becomes "C:\Data".
    while (s.size() > 3 && s.back() == L'\\')
        s.pop_back();
    return s;
}

// A line's pair; false when the line is to be refused.
bool ParseLine(std::wstring line, MirrorPair& pair) {
    // The line must hold a non-blank character, or `first` is npos and the index below out of
    // range; ParsePairsText skips blank lines first.
    const size_t first = line.find_first_not_of(kLineBlanks);
    pair.enabled = line[first] != L'#';
    if (!pair.enabled) line.erase(0, first + 1);
    size_t sep = line.size() >= 2 ? line.find(L"=>") : std::wstring::npos;
    size_t sepLength = 2;
    if (sep == std::wstring::npos) {
        sep = line.find(L'|');
        sepLength = 1;
    }
    if (sep == std::wstring::npos) return false;
    pair.src = CleanPath(line.substr(0, sep));
    pair.dst = CleanPath(line.substr(sep + sepLength));
    if (pair.src.empty() || pair.dst.empty()) return false;
    return !IsSameOrInside(pair.src, pair.dst) && !IsSameOrInside(pair.dst, pair.src);
}

}  // namespace

std::wstring PairsToText(const std::vector<MirrorPair>& pairs) {
    std::wstring text;
    for (const MirrorPair& p : pairs) {
        if (!p.enabled) text += L"# ";
        text += p.src + L" => " + p.dst + L"\r\n";
    }
    return text;
}

int ParsePairsText(const std::wstring& text, std::vector<MirrorPair>& out) {
    out.clear();
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        start = end + 1;
        // Blank lines count too, so the number returned matches the line in the text.
        ++number;
        if (line.find_first_not_of(kLineBlanks) == std::wstring::npos) continue;
        MirrorPair pair;
        if (out.size() >= kMaxMirrorPairs || !ParseLine(line, pair)) return number;
        out.push_back(std::move(pair));
    }
    return 0;
}

void CopyPairSettingsByPath(std::vector<MirrorPair>& pairs, const std::vector<MirrorPair>& previous) {
    for (MirrorPair& p : pairs) {
        const std::wstring src = ToLower(p.src);
        const std::wstring dst = ToLower(p.dst);
        for (const MirrorPair& old : previous) {
            if (ToLower(old.src) != src || ToLower(old.dst) != dst) continue;
            // Starting from the whole old pair carries over every setting except the three put
            // back below.
            MirrorPair kept = old;
            kept.src = p.src;
            kept.dst = p.dst;
            kept.enabled = p.enabled;
            p = std::move(kept);
            break;
        }
    }
}

}  // namespace korv
