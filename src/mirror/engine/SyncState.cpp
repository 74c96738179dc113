#include "mirror/engine/SyncState.h"

#include "core/FileUtil.h"

#include <string_view>

namespace korv {

namespace {

constexpr wchar_t kHeader[] = L"KORVSYNC1";
constexpr size_t kReservePerEntry = 60;

// The lines of a text split at LF, trailing CR characters removed.
template <class Fn>
void ForEachLine(std::wstring_view text, Fn&& fn) {
    size_t start = 0;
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

}  // namespace

uint64_t LeadingDecimal(std::wstring_view text) {
    uint64_t n = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') break;
        n = n * 10 + static_cast<uint64_t>(c - L'0');
    }
    return n;
}

bool ReadSyncState(const std::wstring& path, SyncStateMap& out) {
    out.clear();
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
        const size_t tab1 = line.find(L'\t');
        if (tab1 != 1) return true;
        const size_t tab2 = line.find(L'\t', tab1 + 1);
        if (tab2 == std::wstring_view::npos) return true;
        const size_t tab3 = line.find(L'\t', tab2 + 1);
        if (tab3 == std::wstring_view::npos || tab3 + 1 >= line.size()) return true;
        SyncStateEntry e;
        e.isFolder = line[0] == L'd';
        e.size = LeadingDecimal(line.substr(tab1 + 1, tab2 - tab1 - 1));
        e.writeTime = LeadingDecimal(line.substr(tab2 + 1, tab3 - tab2 - 1));
        out.insert_or_assign(std::wstring(line.substr(tab3 + 1)), e);
        return true;
    });
    if (!headerOk) {
        out.clear();
        return false;
    }
    return true;
}

bool WriteSyncState(const std::wstring& path, const SyncStateMap& map) {
    EnsureDirectory(ParentDirOf(path));
    std::wstring text;
    text.reserve(map.size() * kReservePerEntry + 16);
    text += kHeader;
    text += L'\n';
    for (const auto& [relPath, e] : map) {
        text += e.isFolder ? L'd' : L'f';
        text += L'\t';
        text += std::to_wstring(e.size);
        text += L'\t';
        text += std::to_wstring(e.writeTime);
        text += L'\t';
        text += relPath;
        text += L'\n';
    }
    return WriteFileAtomic(path, text);
}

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
        for (auto it = map.lower_bound(prefix); it != map.end() && it->first.starts_with(prefix);)
            it = map.erase(it);
    }
}

}  // namespace korv
