/*
 * Turns an area's stored snippet text into the rows to show. BuildSnippetList parses the text,
 * drops a stale filter and then takes one of two paths: a flat ranked list for a search or filter,
 * or sections for normal display. Rows refer to snippets by index, so they are valid only with the
 * snippet vector of the same SnippetList. Collapsed sections are kept as one string of keys, each
 * ended by a line feed, which the test and the toggle split in the same way.
 */
#include "widgets/snippets/SnippetList.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "snippets/SnippetSearch.h"

#include <algorithm>
#include <map>
#include <utility>

namespace korv {

namespace {

// Splits at line feeds and keeps empty pieces: "a\nb\n" gives "a", "b" and "". A missing line feed
// counts as the end of the string, which moves `start` past the size and ends the loop.
std::vector<std::wstring> CollapsedPieces(const std::wstring& collapsed) {
    std::vector<std::wstring> pieces;
    size_t start = 0;
    while (start <= collapsed.size()) {
        const size_t end = std::min(collapsed.find(L'\n', start), collapsed.size());
        pieces.push_back(collapsed.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}  // namespace

bool IsSnippetGroupCollapsed(const AreaCfg& area, const std::wstring& key) {
    const std::vector<std::wstring> pieces = CollapsedPieces(area.snippetCollapsed);
    // Whole keys are compared, so a collapsed "abc" does not collapse "ab".
    return std::find(pieces.begin(), pieces.end(), key) != pieces.end();
}

void AddSnippetGroupRows(const AreaCfg& area, const std::wstring& key, const std::wstring& title,
                         const std::vector<int32_t>& indices, std::vector<SnippetListRow>& rows) {
    SnippetListRow header;
    header.groupKey = key;
    header.title = title;
    header.collapsed = IsSnippetGroupCollapsed(area, key);
    // Set before the early return, so a collapsed header still shows how many snippets it holds.
    header.count = static_cast<uint32_t>(indices.size());
    rows.push_back(header);
    if (header.collapsed) return;
    for (const int32_t index : indices) {
        SnippetListRow row;
        row.snippet = index;
        row.inGroup = true;
        rows.push_back(row);
    }
}

std::wstring ToggledCollapsedGroups(const std::wstring& collapsed, const std::wstring& key) {
    bool was = false;
    std::wstring result;
    for (const std::wstring& piece : CollapsedPieces(collapsed)) {
        if (piece == key) was = true;
        // Leaving out every piece equal to the key also removes duplicates of it. Toggling "a" in
        // "a\nb\n" gives "b\n"; toggling it again gives "b\na\n".
        if (piece.empty() || piece == key) continue;
        result += piece + L'\n';
    }
    if (!was) result += key + L'\n';
    return result;
}

SnippetList BuildSnippetList(const AreaCfg& area, std::wstring& search, std::wstring& keywordFilter) {
    SnippetList list;
    list.snippets = ParseSnippetText(area.snippetText);
    if (list.snippets.empty()) {
        search.clear();
        keywordFilter.clear();
    }
    list.keywords = CollectSnippetKeywords(list.snippets);
    if (!keywordFilter.empty()) {
        const std::wstring wanted = ToLower(keywordFilter);
        const bool known = std::any_of(list.keywords.begin(), list.keywords.end(),
                                       [&wanted](const std::wstring& k) { return ToLower(k) == wanted; });
        // This has to come before the test below, so that a filter whose keyword is gone leads
        // back to the full list.
        if (!known) keywordFilter.clear();
    }

    const int32_t n = static_cast<int32_t>(list.snippets.size());
    // Matches carry no headers and no indent, and collapsed sections do not hide them.
    if (!search.empty() || !keywordFilter.empty()) {
        for (const size_t index : RankSnippets(list.snippets, search, keywordFilter)) {
            SnippetListRow row;
            row.snippet = static_cast<int32_t>(index);
            list.rows.push_back(row);
        }
        return list;
    }

    std::vector<int32_t> favorites;
    for (int32_t i = 0; i < n; ++i)
        if (list.snippets[static_cast<size_t>(i)].favorite) favorites.push_back(i);
    // A favourite is listed here and again in its usual place below, so there can be more rows
    // than snippets.
    if (!favorites.empty()) AddSnippetGroupRows(area, kFavoritesGroupKey, Tr(357), favorites, list.rows);
    // The groups in order of first appearance, each with its members.
    std::vector<std::pair<std::wstring, std::vector<int32_t>>> groups;
    // Maps a group's name to its position in `groups`; the map alone would sort the groups by
    // name.
    std::map<std::wstring, size_t> groupIndex;
    for (int32_t i = 0; i < n; ++i) {
        const std::wstring& group = list.snippets[static_cast<size_t>(i)].group;
        // Ungrouped rows are added at once while groups are only collected, so they come before
        // all group sections.
        if (group.empty()) {
            SnippetListRow row;
            row.snippet = i;
            list.rows.push_back(row);
            continue;
        }
        const auto [at, added] = groupIndex.try_emplace(group, groups.size());
        if (added) groups.emplace_back(group, std::vector<int32_t>{});
        groups[at->second].second.push_back(i);
    }
    for (const auto& [group, members] : groups)
        AddSnippetGroupRows(area, group, group, members, list.rows);
    return list;
}

std::wstring SnippetTextForArea(const std::wstring& text) {
    const std::wstring cut = text.substr(0, std::min(text.size(), kMaxSnippetTextChars));
    std::wstring result;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(cut.find(L'\n', start), cut.size());
        std::wstring line = cut.substr(start, end - start);
        // For a line of blanks only, the search returns npos, and adding 1 wraps to 0, so the
        // whole line is erased.
        line.erase(line.find_last_not_of(L"\r ") + 1);
        // Tested after trimming, since trailing blanks are gone in the stored line too. Left as it
        // is, the line would split the snippet in two at the next parse.
        if (IsSnippetSeparatorLine(line)) line = L"***";
        result += line;
        // Leaving before the line feed is added keeps the text's ending: "a\n" stays "a\n", and
        // "a" gains nothing.
        if (end >= cut.size()) break;
        result += L'\n';
        start = end + 1;
    }
    return result;
}

}  // namespace korv
