// Snippets from YAML match lists: entries of "trigger:" (the shortcut) and
// "replace:" (the text), with plain, quoted and block values. Only these two
// keys are read; every other line is passed over. An entry's title is its
// shortcut.
#pragma once

#include "core/config/Snippet.h"

#include <string>
#include <vector>

namespace korv {

// True when at least one entry was added (entries that pass NormalizeSnippet,
// while the list holds fewer than 1000).
bool ImportSnippetsYaml(const std::wstring& text, std::vector<Snippet>& list);
// The value of the key that stands in `keyText` up to `afterKey`; `keyText`
// is lines[line] trimmed (and without a leading "- "). A block ("|" or ">")
// takes the more-indented lines that follow, and `line` moves to its last.
std::wstring ReadYamlValue(const std::wstring& keyText, size_t afterKey, const std::vector<std::wstring>& lines,
                           size_t& line);
// A plain value as it stands (trimmed), or the text of a double- or
// single-quoted one.
std::wstring UnquoteYamlScalar(const std::wstring& value);

}  // namespace korv
