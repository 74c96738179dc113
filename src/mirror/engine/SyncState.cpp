/*
 * Turns the two-way state of a pair into tab-separated text and back, and applies the changes of a
 * pass to the map in memory. WriteSyncState puts out a header line, an optional roots line and one
 * line per entry with kind letter, size, write time and escaped path. ReadSyncState takes these
 * lines apart through ForEachLine. UnescapedPath has to undo exactly what AppendEscapedPath did,
 * or a path comes back as a key that the walk does not find. MergeSyncState touches no file, so
 * its result lasts only once the map is written.
 */
#include "mirror/engine/SyncState.h"

#include "core/FileUtil.h"

#include <string_view>

namespace korv {

namespace {

constexpr wchar_t kHeader[] = L"KORVSYNC1";
constexpr std::wstring_view kRootsTag = L"roots\t";
constexpr size_t kReservePerEntry = 60;

// The lines of a text split at LF, trailing CR characters removed.
template <class Fn>
void ForEachLine(std::wstring_view text, Fn&& fn) {
    size_t start = 0;
    // A text ending in LF yields no empty last line, since start then equals the size; a last line
    // without LF is still passed on.
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring_view line = text.substr(start, end - start);
        while (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);
        if (!fn(line)) return;
        start = end + 1;
    }
}

// UTF-8 carries no lone surrogate, which Windows allows in a name: such a
// unit is written as '|' and four hexadecimal digits, and so is '|' itself,
// which no Win32 name holds. Distinct names stay distinct keys.
constexpr wchar_t kEscape = L'|';

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendEscapedPath(std::wstring& out, const std::wstring& path) {
    static const wchar_t kHex[] = L"0123456789abcdef";
    for (size_t i = 0; i < path.size(); ++i) {
        const wchar_t c = path[i];
        bool lone = false;
        if (IsHighSurrogate(c)) {
            // A proper pair is copied whole and the index moved past its low half, which would
            // otherwise be taken for a lone unit on the next turn.
            if (i + 1 < path.size() && IsLowSurrogate(path[i + 1])) {
                out += c;
                out += path[++i];
                continue;
            }
            lone = true;
        } else if (IsLowSurrogate(c)) {
            lone = true;
        }
        if (!lone && c != kEscape) {
            out += c;
            continue;
        }
        out += kEscape;
        // Four digits, highest first: a lone 0xD83D becomes "|d83d", and '|' itself (0x7C) becomes
        // "|007c".
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(c >> shift) & 0xF];
    }
}

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The reverse; a '|' without four digits behind it stays as it is.
std::wstring UnescapedPath(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        int value = 0;
        bool digits = text[i] == kEscape && i + 4 < text.size();
        for (size_t k = 1; digits && k <= 4; ++k) {
            const int v = HexValue(text[i + k]);
            digits = v >= 0;
            // A bad digit gives -1 here, but it also ends the loop and the value is then not used.
            value = value * 16 + v;
        }
        if (!digits) {
            out += text[i];
            continue;
        }
        out += static_cast<wchar_t>(value);
        // With the loop's own step this passes all five units, so decoded text is not decoded
        // again: "|007c0041" gives "|0041".
        i += 4;
    }
    return out;
}

}  // namespace

uint64_t LeadingDecimal(std::wstring_view text) {
    uint64_t n = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') break;
        n = n * 10 + static_cast<uint64_t>(c - L'0');
    }
    return n;
}

bool ReadSyncState(const std::wstring& path, SyncStateMap& out, SyncRoots* roots) {
    out.clear();
    if (roots) *roots = SyncRoots{};
    std::wstring text;
    if (!ReadUtf8File(path, text) || text.empty()) return false;
    bool first = true;
    bool headerOk = false;
    ForEachLine(text, [&](std::wstring_view line) {
        if (first) {
            first = false;
            headerOk = line == kHeader;
            return headerOk;
        }
        if (line.empty()) return true;
        if (line.starts_with(kRootsTag)) {
            const std::wstring_view ids = line.substr(kRootsTag.size());
            const size_t tab = ids.find(L'\t');
            if (roots && tab != std::wstring_view::npos) {
                roots->source = ParseIdentityText(ids.substr(0, tab));
                roots->target = ParseIdentityText(ids.substr(tab + 1));
            }
            return true;
        }
        const size_t tab1 = line.find(L'\t');
        if (tab1 != 1) return true;
        const size_t tab2 = line.find(L'\t', tab1 + 1);
        if (tab2 == std::wstring_view::npos) return true;
        const size_t tab3 = line.find(L'\t', tab2 + 1);
        // Only the first three TABs split the line; one with no path behind the third is dropped.
        if (tab3 == std::wstring_view::npos || tab3 + 1 >= line.size()) return true;
        SyncStateEntry e;
        e.isFolder = line[0] == L'd';
        e.size = LeadingDecimal(line.substr(tab1 + 1, tab2 - tab1 - 1));
        e.writeTime = LeadingDecimal(line.substr(tab2 + 1, tab3 - tab2 - 1));
        // A path listed twice keeps its last line.
        out.insert_or_assign(UnescapedPath(line.substr(tab3 + 1)), e);
        return true;
    });
    // The first line has already ended the walk in this case, so the roots keep their empty
    // default.
    if (!headerOk) {
        out.clear();
        return false;
    }
    return true;
}

bool WriteSyncState(const std::wstring& path, const SyncStateMap& map, const SyncRoots& roots) {
    EnsureDirectory(ParentDirOf(path));
    std::wstring text;
    text.reserve(map.size() * kReservePerEntry + 16);
    text += kHeader;
    text += L'\n';
    if (roots.source || roots.target) {
        text += kRootsTag;
        if (roots.source) text += IdentityText(*roots.source);
        // The TAB is written even when one identity is missing, so that the reader can tell which
        // side the other belongs to.
        text += L'\t';
        if (roots.target) text += IdentityText(*roots.target);
        text += L'\n';
    }
    for (const auto& [relPath, e] : map) {
        text += e.isFolder ? L'd' : L'f';
        text += L'\t';
        text += std::to_wstring(e.size);
        text += L'\t';
        text += std::to_wstring(e.writeTime);
        text += L'\t';
        AppendEscapedPath(text, relPath);
        text += L'\n';
    }
    return WriteFileAtomic(path, text);
}

// Order matters: a removal of "a" followed by an entry for "a\b" leaves "a\b" in the map, while
// the other way round both are gone.
void MergeSyncState(SyncStateMap& map, const std::vector<SyncStateUpdate>& updates, bool fullRescan) {
    if (fullRescan) map.clear();
    for (const SyncStateUpdate& u : updates) {
        if (!u.removed) {
            map.insert_or_assign(u.relPath, u.entry);
            continue;
        }
        map.erase(u.relPath);
        // Everything below the path sorts right after "path\".
        const std::wstring prefix = u.relPath + L'\\';
        // The backslash in the prefix spares siblings: removing "a" takes "a\b" but neither
        // "a.txt" nor "ab". The subtree is one unbroken run of keys, so the first key without the
        // prefix ends the loop.
        for (auto it = map.lower_bound(prefix); it != map.end() && it->first.starts_with(prefix);)
            it = map.erase(it);
    }
}

}  // namespace korv
