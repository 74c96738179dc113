// Exclude and include patterns: their text form and how they meet relative
// paths. '*' matches any run of characters, '\' included; '?' any one; every
// other character only itself ('[' and ']' too). No regular expressions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korv {

// Patterns separated by blanks, tabs, line breaks or ';'; double quotes keep
// such characters in a pattern. '/' becomes '\', trailing '\' go, and a lone
// "\" is no pattern.
std::vector<std::wstring> ParsePatternList(const std::wstring& text);
// The whole text against the pattern, exactly (no case folding).
bool WildcardMatch(std::wstring_view pattern, std::wstring_view text);
// Lower-cased; a pattern ending in ".*" also matches the name without them
// ("readme.*" matches "readme").
bool MatchPattern(const std::wstring& pattern, const std::wstring& text);
// True when a pattern of the list names the path or a folder it lies in:
// - without '\': any component of the path ("node_modules", "*.tmp");
// - starting with '\': the path from the pair root ("\Temp");
// - other patterns holding '\': the path from the root or from any folder on
//   the way ("build\*.log" matches "src\build\x.log").
bool MatchesAnyPattern(const std::vector<std::wstring>& patterns, const std::wstring& relPath);

}  // namespace korv
