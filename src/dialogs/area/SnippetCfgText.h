// The record work behind the snippets page, free of windows: the preview of a
// snippet, the checks and preparation before the list is stored as snippet
// text, the groups in use, the clearing delay, and the export by file type.
#pragma once

#include "core/config/Snippet.h"
#include "snippets/SnippetVarContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

constexpr size_t kSnippetPreviewChars = 300;
constexpr uint32_t kMaxSnippetClearSec = 3600;

// What the page's preview shows: the expanded text (HTML snippets without
// their tags), "(protected)" for a protected snippet, at most 300 characters
// and "…", line breaks as CR LF.
std::wstring SnippetPreviewText(const Snippet& snippet, const SnippetVarContext& context);

// Why a list cannot be stored: the first snippet in list order without a title
// (text 372) or with a shortcut that an earlier one has in any letter case
// (text 371); the title is checked first.
struct SnippetRefusal {
    int index = -1;  // -1: none
    int textId = 0;
};
SnippetRefusal FindSnippetRefusal(const std::vector<Snippet>& snippets);

// Each snippet as the snippet text's reader will give it back: the group
// without blanks at its ends, the keywords normalised, the text without
// empty lines at its end (and the title when it is empty then), no line that
// reads as the block separator.
void PrepareSnippetsForText(std::vector<Snippet>& snippets);

// Every distinct non-empty group in order of first appearance, exactly compared.
std::vector<std::wstring> SnippetGroupsInUse(const std::vector<Snippet>& snippets);

// A whole decimal number capped at 3600; 0 for an empty or unreadable text.
uint32_t ParseClearSeconds(const std::wstring& text);

// The snippets of that group (exact case) in list order.
std::vector<Snippet> SnippetsOfGroup(const std::vector<Snippet>& snippets, const std::wstring& group);

// The file text by the extension: "csv" the CSV export behind a byte-order
// mark, "txt" the snippet text format, anything else the JSON document.
std::wstring SnippetExportText(const std::wstring& path, const std::vector<Snippet>& snippets);
// The name an export is written under: the chosen one when its extension is
// "csv", "txt" or "json" (any case), else the chosen one with ".json" added,
// so that an import reads the file as what it holds.
std::wstring SnippetExportPath(const std::wstring& chosen);

}  // namespace korv
