// What a snippets area lists: its snippets parsed from `snippetText`, the
// keywords behind its keyword filter and the rows it shows (favourites, the
// ungrouped snippets, one collapsible section per group; or the matches of a
// search, best first). Pure.
#pragma once

#include "core/config/AreaCfg.h"
#include "core/config/Snippet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// The key under which the favourites section is collapsed.
inline constexpr wchar_t kFavoritesGroupKey[] = L"\u2605";

struct SnippetListRow {
    int32_t snippet = -1;  // -1: a section header
    std::wstring groupKey;
    std::wstring title;
    bool collapsed = false;
    bool inGroup = false;
    uint32_t count = 0;

    bool IsHeader() const { return snippet < 0; }
};

struct SnippetList {
    std::vector<Snippet> snippets;
    std::vector<std::wstring> keywords;
    std::vector<SnippetListRow> rows;
};

// Parses the area's snippets and builds its rows. Without snippets the search
// and the filter are cleared; a filter that no keyword equals (case aside) is
// cleared.
SnippetList BuildSnippetList(const AreaCfg& area, std::wstring& search, std::wstring& keywordFilter);

bool IsSnippetGroupCollapsed(const AreaCfg& area, const std::wstring& key);
// A header row and, unless its section is collapsed, its snippet rows.
void AddSnippetGroupRows(const AreaCfg& area, const std::wstring& key, const std::wstring& title,
                         const std::vector<int32_t>& indices, std::vector<SnippetListRow>& rows);
// `snippetCollapsed` with the key's section toggled: the other non-empty
// keys in their order, the key appended when it was not collapsed.
std::wstring ToggledCollapsedGroups(const std::wstring& collapsed, const std::wstring& key);

// A text given to a snippets area: its first 20,000 characters, every line
// without trailing carriage returns and blanks, a line that the snippet text
// reader takes for the block separator written "***".
std::wstring SnippetTextForArea(const std::wstring& text);

}  // namespace korv
