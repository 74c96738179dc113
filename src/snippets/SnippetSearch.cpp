/*
 * Decides which snippets a query finds and in what order. The query is split into words that must
 * all match; the score doubles as the index of a bucket in RankSnippets, and the buckets are
 * joined into the shown order. The keyword functions share one splitting rule, and compare without
 * regard to case.
 */
#include "snippets/SnippetSearch.h"

#include "core/FileUtil.h"
#include "snippets/SnippetMerge.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace korv {

namespace {

bool WordMatches(const std::wstring& word, const std::wstring& searched, const std::vector<std::wstring>& keywords) {
    // Words are never empty here, since SplitSnippetQuery drops empty ones. A lone "#" leaves an
    // empty prefix and so matches every snippet that has a keyword.
    if (word[0] != L'#') return searched.find(word) != std::wstring::npos;
    const std::wstring_view wanted = std::wstring_view(word).substr(1);
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](const std::wstring& k) { return std::wstring_view(k).starts_with(wanted); });
}

}  // namespace

std::vector<std::wstring> SplitSnippetQuery(const std::wstring& query) {
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : query) {
        if (c == L' ' || c == L'\t') {
            if (!word.empty()) words.push_back(ToLower(std::move(word)));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(ToLower(std::move(word)));
    return words;
}

int SnippetSearchScore(const Snippet& s, const std::wstring& query) {
    const int found = s.favorite ? kSnippetFavoriteMatch : kSnippetOtherMatch;
    const std::vector<std::wstring> words = SplitSnippetQuery(query);
    // An empty query finds everything, favorites ahead of the rest.
    if (words.empty()) return found;

    // The line feeds keep a word from matching across two fields: title "ab" and group "cd" are
    // not found by "bc".
    std::wstring searched = s.title + L'\n' + s.group + L'\n' + s.shortcut + L'\n' + s.keywords;
    if (!s.isProtected) searched += L'\n' + s.text;
    searched = ToLower(std::move(searched));
    std::vector<std::wstring> keywords = SplitSnippetKeywords(s.keywords);
    for (std::wstring& k : keywords)
        k = ToLower(std::move(k));

    for (const std::wstring& word : words)
        if (!WordMatches(word, searched, keywords)) return kSnippetNoMatch;
    // Reached only when every word has matched. For the shortcut "mfg" the query " MFG " gets the
    // top rank, while "mf" stays an ordinary match.
    if (!s.shortcut.empty() && ToLower(TrimWhitespace(query)) == ToLower(s.shortcut)) return kSnippetShortcutMatch;
    return found;
}

std::vector<size_t> RankSnippets(const std::vector<Snippet>& snippets, const std::wstring& query,
                                 const std::wstring& keywordFilter) {
    // A filter of blanks only counts as a filter, and since no snippet has a blank keyword,
    // nothing is listed then.
    const bool filtered = !keywordFilter.empty();
    // One bucket for each rank from 0 to 2 keeps list order within a rank without a sort. A
    // further rank would need a larger array and another insert below.
    std::array<std::vector<size_t>, 3> byRank;
    for (size_t i = 0; i < snippets.size(); ++i) {
        if (filtered && !SnippetHasKeyword(snippets[i], keywordFilter)) continue;
        const int rank = SnippetSearchScore(snippets[i], query);
        if (rank >= 0) byRank[static_cast<size_t>(rank)].push_back(i);
    }
    // An ordinary match at index 0, a favorite at 1 and a shortcut match at 2 come out as 2, 1, 0.
    std::vector<size_t> shown = std::move(byRank[0]);
    shown.insert(shown.end(), byRank[1].begin(), byRank[1].end());
    shown.insert(shown.end(), byRank[2].begin(), byRank[2].end());
    return shown;
}

std::vector<std::wstring> SplitSnippetKeywords(const std::wstring& keywords) {
    std::vector<std::wstring> pieces;
    for (const std::wstring& piece : SplitAt(keywords, L','))
        if (std::wstring k = TrimWhitespace(piece); !k.empty()) pieces.push_back(std::move(k));
    return pieces;
}

bool SnippetHasKeyword(const Snippet& snippet, const std::wstring& keyword) {
    const std::wstring wanted = ToLower(TrimWhitespace(keyword));
    if (wanted.empty()) return false;
    for (const std::wstring& piece : SplitSnippetKeywords(snippet.keywords))
        if (ToLower(piece) == wanted) return true;
    return false;
}

std::vector<std::wstring> CollectSnippetKeywords(const std::vector<Snippet>& snippets) {
    std::vector<std::wstring> keywords;
    std::unordered_set<std::wstring> seen;
    // The lower-cased form decides whether a keyword is new, the form as written is kept: "Mail,
    // mail" gives "Mail".
    for (const Snippet& s : snippets)
        for (std::wstring& piece : SplitSnippetKeywords(s.keywords))
            if (seen.insert(ToLower(piece)).second) keywords.push_back(std::move(piece));
    // No two entries are equal when lower-cased, so the order has no ties.
    std::sort(keywords.begin(), keywords.end(), KeywordLess);
    return keywords;
}

bool KeywordLess(const std::wstring& a, const std::wstring& b) { return ToLower(a) < ToLower(b); }

}  // namespace korv
