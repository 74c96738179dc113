/*
 * Reads a small part of YAML line by line, without a general parser. ImportSnippetsYaml splits the
 * text, looks for its two keys and gathers them in one open entry, which is handed to the list
 * when the next one begins or the text ends. ReadYamlValue fetches a key's value and may consume
 * further lines for a block, moving the caller's line index with it; one-line values go through
 * UnquoteYamlScalar.
 */
#include "snippets/SnippetYaml.h"

#include "core/FileUtil.h"
#include "snippets/SnippetMerge.h"

#include <string_view>
#include <utility>

namespace korv {

namespace {

constexpr std::wstring_view kTriggerKey = L"trigger:";
constexpr std::wstring_view kReplaceKey = L"replace:";
constexpr std::wstring_view kListItem = L"- ";

size_t Indentation(const std::wstring& line) {
    size_t n = 0;
    while (n < line.size() && line[n] == L' ')
        ++n;
    return n;
}

std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines = SplitAt(text, L'\n');
    // CRs at the line ends go first, so files with CR LF and with LF give the same lines.
    for (std::wstring& line : lines)
        while (!line.empty() && line.back() == L'\r')
            line.pop_back();
    return lines;
}

std::wstring UnescapeDoubleQuoted(std::wstring_view inner) {
    std::wstring out;
    out.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        const wchar_t c = inner[i];
        const wchar_t next = i + 1 < inner.size() ? inner[i + 1] : L'\0';
        // Both characters of a known escape are consumed, so two backslashes followed by n give
        // one backslash and a plain n, not a line feed. Before any other character, or at the end,
        // a backslash stays as written.
        if (c == L'\\' && (next == L'"' || next == L'\\' || next == L'n' || next == L't')) {
            out += next == L'n' ? L'\n' : next == L't' ? L'\t' : next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::wstring UnquoteYamlScalar(const std::wstring& value) {
    const std::wstring v = TrimWhitespace(value);
    // A lone quote would count as both opening and closing one, and substr(1) on an empty text
    // would throw.
    if (v.size() < 2) return v;
    const std::wstring_view inner = std::wstring_view(v).substr(1, v.size() - 2);
    if (v.front() == L'"' && v.back() == L'"') return UnescapeDoubleQuoted(inner);
    if (v.front() != L'\'' || v.back() != L'\'') return v;
    std::wstring out;
    for (size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        // Inside single quotes a doubled quote stands for one: 'it''s' gives it's. Backslashes
        // have no meaning here.
        if (inner[i] == L'\'' && i + 1 < inner.size() && inner[i + 1] == L'\'') ++i;
    }
    return out;
}

std::wstring ReadYamlValue(const std::wstring& keyText, size_t afterKey, const std::vector<std::wstring>& lines,
                           size_t& line) {
    const std::wstring v = TrimWhitespace(keyText.substr(std::min(afterKey, keyText.size())));
    // Only the first character decides on a block; whatever follows it on the key's line is not
    // used.
    if (v.empty() || (v[0] != L'|' && v[0] != L'>')) return UnquoteYamlScalar(v);

    const bool literal = v[0] == L'|';
    const size_t keyIndent = Indentation(lines[line]);
    size_t column = std::wstring::npos;
    std::wstring value;
    bool first = true;
    size_t last = line;
    for (size_t i = line + 1; i < lines.size(); ++i) {
        const std::wstring& text = lines[i];
        const bool blank = TrimWhitespace(text).empty();
        // A blank line never ends the block, whatever its indentation; the first line with text
        // that is not indented deeper than the key's line does.
        if (!blank && Indentation(text) <= keyIndent) break;
        last = i;
        std::wstring piece;
        if (!blank) {
            // The first line with text sets the column that is cut from all lines; indentation
            // beyond it stays in the value.
            if (column == std::wstring::npos) column = Indentation(text);
            piece = text.substr(std::min(column, text.size()));
        }
        if (literal) {
            // Every line of the block is a line of the value, empty ones too.
            if (!first) value += L'\n';
            value += piece;
        } else if (blank) {
            value += L'\n';
        } else {
            // Folding joins lines with a space, and a blank line becomes a line feed: the lines a,
            // b, blank, c give "a b", a line feed and "c".
            if (!value.empty() && value.back() != L'\n') value += L' ';
            value += piece;
        }
        first = false;
    }
    // The caller's loop adds one and so goes on behind the block; a "trigger:" inside the block's
    // text is never taken for a key.
    line = last;
    return value;
}

bool ImportSnippetsYaml(const std::wstring& text, std::vector<Snippet>& list) {
    const std::vector<std::wstring> lines = SplitLines(text);
    Snippet entry;
    bool open = false;
    bool added = false;
    // Ends the open entry. One without a shortcut is dropped, and the entry is made new afterwards
    // because its content may have been moved away.
    auto close = [&] {
        if (open && !entry.shortcut.empty()) {
            entry.title = entry.shortcut;
            // The call stands left of the ||, so later entries are still appended once one was
            // added.
            added = AppendImportedSnippet(list, std::move(entry)) || added;
        }
        entry = Snippet{};
        open = false;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        std::wstring key = TrimWhitespace(lines[i]);
        if (key.size() > 1 && key.starts_with(kListItem)) {
            key = TrimWhitespace(key.substr(kListItem.size()));
            if (key.starts_with(kTriggerKey)) close();
        }
        if (key.starts_with(kTriggerKey)) {
            // An entry that has only its text so far stays open and takes this shortcut, so
            // "replace:" may come before "trigger:".
            if (open && !entry.shortcut.empty()) close();
            entry.shortcut = ReadYamlValue(key, kTriggerKey.size(), lines, i);
            open = true;
        } else if (key.starts_with(kReplaceKey)) {
            entry.text = ReadYamlValue(key, kReplaceKey.size(), lines, i);
            open = true;
        }
    }
    // No further trigger follows the last entry, so it is closed here.
    close();
    return added;
}

}  // namespace korv
