/*
 * Splits the typed address and keyword lists into clean vectors. Both parsers cut at separator
 * characters, trim the pieces and drop empty and repeated ones, keeping the first of each.
 */
#include "widgets/feeds/FeedLists.h"

#include "core/FileUtil.h"
#include "widgets/feeds/FeedText.h"

#include <algorithm>
#include <unordered_set>

namespace korv {

namespace {

// Adjacent separators give empty pieces, "a,,b" three in all, and empty text gives one; the
// callers drop them.
std::vector<std::wstring> SplitAny(const std::wstring& text, const wchar_t* separators) {
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find_first_of(separators, start);
        pieces.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
        if (at == std::wstring::npos) return pieces;
        start = at + 1;
    }
}

}  // namespace

std::vector<std::wstring> ParseUrlList(const std::wstring& text) {
    std::vector<std::wstring> out;
    std::unordered_set<std::wstring> seen;
    for (const std::wstring& piece : SplitAny(text, L"\r\n")) {
        // The limit counts kept addresses, so blank and repeated lines do not use it up.
        if (out.size() >= kMaxFeedAddresses) break;
        std::wstring line = TrimSpaces(piece);
        // The lower-cased copy serves the comparison alone; the address keeps its typed case,
        // which can matter in a path.
        if (line.empty() || !seen.insert(ToLower(line)).second) continue;
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<std::wstring> ParseKeywordList(const std::wstring& text) {
    std::vector<std::wstring> out;
    for (const std::wstring& piece : SplitAny(text, L",;\r\n")) {
        std::wstring word = ToLower(TrimSpaces(piece));
        if (word.empty() || std::find(out.begin(), out.end(), word) != out.end()) continue;
        out.push_back(std::move(word));
    }
    return out;
}

}  // namespace korv
