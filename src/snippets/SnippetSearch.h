// How well a snippet fits a query, the order in which lists show the matches,
// and the keywords behind a keyword filter. Pure.
#pragma once

#include "core/config/Snippet.h"

#include <string>
#include <vector>

namespace korv {

// Ranks of SnippetSearchScore; lists show rank 0 first, then 1, then 2.
constexpr int kSnippetNoMatch = -1;
constexpr int kSnippetShortcutMatch = 0;  // the whole query is the shortcut
constexpr int kSnippetFavoriteMatch = 1;
constexpr int kSnippetOtherMatch = 2;

// Split at blanks and tabs, empty pieces dropped, each lower-cased.
std::vector<std::wstring> SplitSnippetQuery(const std::wstring& query);
// Every word must occur in title, group, shortcut, keywords or (unless the
// snippet is protected) text; a word "#x" must start one of its keywords.
int SnippetSearchScore(const Snippet& snippet, const std::wstring& query);
// The indices of the matching snippets, rank 0 first, then 1, then 2, each in
// list order. With a keyword filter, a snippet without that keyword matches
// nothing.
std::vector<size_t> RankSnippets(const std::vector<Snippet>& snippets, const std::wstring& query,
                                 const std::wstring& keywordFilter = {});

// Split at commas, each piece trimmed, empty ones dropped; case and order kept.
std::vector<std::wstring> SplitSnippetKeywords(const std::wstring& keywords);
// False for an empty (or blank) keyword.
bool SnippetHasKeyword(const Snippet& snippet, const std::wstring& keyword);
// Every keyword of the list once (the first form met wins), sorted by KeywordLess.
std::vector<std::wstring> CollectSnippetKeywords(const std::vector<Snippet>& snippets);
// Lower-cased comparison by UTF-16 units; a prefix comes first.
bool KeywordLess(const std::wstring& a, const std::wstring& b);

}  // namespace korv
