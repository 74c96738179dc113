/*
 * Works out what the snippets page previews, stores and exports, keeping no state between calls.
 * Before storing, FindSnippetRefusal checks the list and PrepareSnippetsForText then changes it in
 * place; for an export, SnippetExportPath settles the name whose extension SnippetExportText goes
 * by.
 */
#include "dialogs/area/SnippetCfgText.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "core/config/AreaReadHelpers.h"
#include "snippets/HtmlHelpers.h"
#include "snippets/SnippetCsv.h"
#include "snippets/SnippetFiles.h"
#include "snippets/SnippetInsertion.h"
#include "snippets/SnippetMerge.h"
#include "snippets/SnippetTemplate.h"

#include <algorithm>
#include <unordered_set>

namespace korv {

std::wstring SnippetPreviewText(const Snippet& snippet, const SnippetVarContext& context) {
    // Returned before the text is expanded, so nothing of a protected snippet reaches the preview.
    if (snippet.isProtected) return Tr(379);
    const bool html = snippet.format == L"html";
    SnippetVarContext c = context;
    // Values go into HTML snippets escaped, as the insertion puts them.
    c.html = html;
    std::wstring text = ExpandSnippetTemplate(snippet.text, c).text;
    if (html) text = HtmlToPlainText(PlainTextToHtml(text));
    // Measured before the CR LF conversion, so a line break counts as one character here.
    if (text.size() > kSnippetPreviewChars) text = CutText(std::move(text), kSnippetPreviewChars) + L"\u2026";
    return ConvertToCrLf(text);
}

SnippetRefusal FindSnippetRefusal(const std::vector<Snippet>& snippets) {
    std::unordered_set<std::wstring> shortcuts;
    for (size_t i = 0; i < snippets.size(); ++i) {
        const Snippet& s = snippets[i];
        if (s.title.empty()) return {static_cast<int>(i), 372};
        if (s.shortcut.empty()) continue;
        // "MfG" and "mfg" clash, and the later one is reported. Empty shortcuts were skipped above
        // and may repeat.
        if (!shortcuts.insert(ToLower(s.shortcut)).second) return {static_cast<int>(i), 371};
    }
    return {};
}

void PrepareSnippetsForText(std::vector<Snippet>& snippets) {
    for (Snippet& s : snippets) {
        s.group = StoredGroup(std::move(s.group));
        s.keywords = StoredKeywords(s.keywords);
        // The reader drops a block's empty lines at its end; a line with
        // blanks stays, the writer marks its end.
        while (!s.text.empty() && s.text.back() == L'\n')
            s.text.pop_back();
        // Tested after the trimming, so a text of line breaks alone also becomes the title; the
        // separator check then covers the title as well.
        if (s.text.empty()) s.text = s.title;
        s.text = DefuseSeparatorLines(s.text);
    }
}

std::vector<std::wstring> SnippetGroupsInUse(const std::vector<Snippet>& snippets) {
    std::vector<std::wstring> groups;
    std::unordered_set<std::wstring> seen;
    for (const Snippet& s : snippets)
        if (!s.group.empty() && seen.insert(s.group).second) groups.push_back(s.group);
    return groups;
}

uint32_t ParseClearSeconds(const std::wstring& text) {
    if (text.empty()) return 0;
    uint32_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return 0;
        // Capping at 3601 in each step keeps long input from overflowing: "99999" runs 9, 99, 999,
        // 3601, 3601 and returns 3600.
        value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(c - L'0'), kMaxSnippetClearSec + 1);
    }
    return std::min(value, kMaxSnippetClearSec);
}

std::vector<Snippet> SnippetsOfGroup(const std::vector<Snippet>& snippets, const std::wstring& group) {
    std::vector<Snippet> out;
    for (const Snippet& s : snippets)
        if (s.group == group) out.push_back(s);
    return out;
}

std::wstring SnippetExportPath(const std::wstring& chosen) {
    const std::wstring extension = LowerExtension(chosen);
    if (extension == L"csv" || extension == L"txt" || extension == L"json") return chosen;
    return chosen + L".json";
}

// Expects the path from SnippetExportPath; with another extension the content would be JSON under
// a foreign name.
std::wstring SnippetExportText(const std::wstring& path, const std::vector<Snippet>& snippets) {
    const std::wstring extension = LowerExtension(path);
    if (extension == L"csv") return L"\uFEFF" + ExportSnippetsCsv(snippets);
    if (extension == L"txt") return SnippetsToText(snippets);
    return ExportSnippetsJson(snippets);
}

}  // namespace korv
