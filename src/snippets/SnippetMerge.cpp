/*
 * Brings snippets into one stored form and merges them into a list owned by the caller.
 * NormalizeSnippet does the cleaning in place and AppendImportedSnippet puts it in front of an
 * append; MergeImportedSnippets compares by SnippetKey and does no cleaning of its own, so its
 * input should already be normalised. During a merge, a map from key to list index grows together
 * with the list, so both must change in step.
 */
#include "snippets/SnippetMerge.h"

#include "core/FileUtil.h"
#include "core/config/AreaReadHelpers.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace korv {

namespace {

constexpr wchar_t kSnippetSeparatorLine[] = L"---";
constexpr wchar_t kSeparatorReplacement[] = L"- - -";

std::wstring WithoutCr(std::wstring text) {
    std::erase(text, L'\r');
    return text;
}

// The index of the first snippet with each key.
std::unordered_map<std::wstring, int> FirstIndexByKey(const std::vector<Snippet>& list) {
    std::unordered_map<std::wstring, int> keys;
    // emplace leaves a key that is already there alone, so of two snippets with the same key the
    // lower index stays.
    for (size_t i = 0; i < list.size(); ++i)
        keys.emplace(SnippetKey(list[i]), static_cast<int>(i));
    return keys;
}

}  // namespace

std::wstring DefuseSeparatorLines(const std::wstring& text) {
    if (text.find(kSnippetSeparatorLine) == std::wstring::npos) return text;
    std::wstring out;
    out.reserve(text.size());
    for (const std::wstring& line : SplitAt(text, L'\n')) {
        out += IsSnippetSeparatorLine(line) ? kSeparatorReplacement : line;
        out += L'\n';
    }
    // The loop ends each line with a line feed, one more than the text had. The early return above
    // ensures that there is at least one line here.
    out.pop_back();
    return out;
}

std::wstring TrimWhitespace(const std::wstring& text) { return TrimChars(text, L" \t\r\n"); }

bool ParseBool(const std::wstring& text) {
    const std::wstring t = ToLower(TrimWhitespace(text));
    return t == L"1" || t == L"true" || t == L"ja" || t == L"yes" || t == L"x" || t == L"wahr";
}

std::wstring StoredGroup(std::wstring group) {
    // A group is one header line of the stored snippet text.
    group = WithoutCr(std::move(group));
    // A blank instead of nothing keeps the words of two lines apart: "a\nb" becomes "a b".
    std::replace(group.begin(), group.end(), L'\n', L' ');
    return TrimWhitespace(group);
}

std::wstring StoredKeywords(const std::wstring& keywords) {
    // A keyword cut at 40 characters may end in a blank, which the reader's
    // own pass would trim; the second pass gives what the reader gives.
    return NormalizeKeywords(NormalizeKeywords(keywords));
}

bool NormalizeSnippet(Snippet& s) {
    s.title = TrimWhitespace(WithoutCr(std::move(s.title)));
    // The trim above has removed leading line feeds, so what stays is the first line that holds
    // something.
    if (const size_t lf = s.title.find(L'\n'); lf != std::wstring::npos) s.title.resize(lf);

    s.text = WithoutCr(std::move(s.text));
    while (!s.text.empty() && (s.text.back() == L'\n' || s.text.back() == L' ' || s.text.back() == L'\t'))
        s.text.pop_back();

    // Text stands in for a missing title here, and the title for a missing text below; a snippet
    // that passes has both.
    if (s.title.empty()) {
        s.title = TrimWhitespace(CutText(s.text.substr(0, s.text.find(L'\n')), kMaxSnippetTitleFromText));
        if (s.title.empty()) return false;
    }
    if (s.text.empty()) s.text = s.title;
    s.text = CutText(std::move(s.text), kMaxSnippetTextChars);

    s.group = StoredGroup(std::move(s.group));
    s.keywords = StoredKeywords(s.keywords);
    // Blanks and control characters go from inside the shortcut too: "m f g" becomes "mfg".
    std::erase_if(s.shortcut, [](wchar_t c) { return c <= L' '; });
    s.format = (s.format == L"html" || s.format == L"rtf") ? L"html" : L"text";
    // This has to follow the cut: a line "---abc" cut behind its third character only then turns
    // into a separator line.
    s.text = DefuseSeparatorLines(s.text);
    return true;
}

bool AppendImportedSnippet(std::vector<Snippet>& list, Snippet snippet) {
    if (list.size() >= kMaxSnippets || !NormalizeSnippet(snippet)) return false;
    list.push_back(std::move(snippet));
    return true;
}

// In normalised snippets neither part holds a line feed, so group "a" with title "bc" and group
// "ab" with title "c" get different keys.
std::wstring SnippetKey(const Snippet& snippet) { return ToLower(snippet.group) + L'\n' + ToLower(snippet.title); }

int CountDuplicateSnippets(const std::vector<Snippet>& existing, const std::vector<Snippet>& imported) {
    std::unordered_set<std::wstring> keys;
    for (const Snippet& s : existing)
        keys.insert(SnippetKey(s));
    int count = 0;
    for (const Snippet& s : imported)
        if (keys.count(SnippetKey(s))) ++count;
    return count;
}

bool ShortcutUsedElsewhere(const std::vector<Snippet>& list, const std::wstring& shortcut, int skip) {
    if (shortcut.empty()) return false;
    const std::wstring wanted = ToLower(shortcut);
    for (size_t i = 0; i < list.size(); ++i) {
        if (static_cast<int>(i) == skip || list[i].shortcut.empty()) continue;
        if (ToLower(list[i].shortcut) == wanted) return true;
    }
    return false;
}

// Each imported snippet ends up in exactly one counter. Two equal ones merged into an empty list
// with kMergeReplaceExisting give added 1 and replaced 1.
MergeResult MergeImportedSnippets(std::vector<Snippet>& list, const std::vector<Snippet>& imported, int mode) {
    MergeResult result;
    // A replaced snippet keeps its key: the imported one has the same.
    std::unordered_map<std::wstring, int> keys = FirstIndexByKey(list);
    for (const Snippet& original : imported) {
        Snippet s = original;
        const auto found = keys.find(SnippetKey(s));
        const int duplicate = found == keys.end() ? -1 : found->second;
        int32_t* counted = &result.added;
        if (duplicate >= 0) {
            if (mode == kMergeReplaceExisting) {
                // The replaced entry is left out of the search, since its own shortcut disappears
                // with it.
                if (ShortcutUsedElsewhere(list, s.shortcut, duplicate)) s.shortcut.clear();
                list[static_cast<size_t>(duplicate)] = std::move(s);
                ++result.replaced;
                continue;
            }
            // Any mode value other than the two named ones skips duplicates.
            if (mode != kMergeKeepBoth) {
                ++result.skipped;
                continue;
            }
            const std::wstring base = s.title;
            // With "Gruss" and "Gruss (2)" taken in the same group, the imported "Gruss" becomes
            // "Gruss (3)".
            for (int n = 2;; ++n) {
                s.title = base + L" (" + std::to_wstring(n) + L")";
                if (!keys.count(SnippetKey(s))) break;
            }
            counted = &result.retitled;
        }
        ++*counted;
        // Only growth is refused at the limit; replacements have already left the loop body above.
        // The count taken in advance moves to skipped.
        if (list.size() >= kMaxSnippets) {
            --*counted;
            ++result.skipped;
            continue;
        }
        if (ShortcutUsedElsewhere(list, s.shortcut, -1)) s.shortcut.clear();
        // The size before push_back is the index that the new entry gets, and the key must be read
        // before s is moved from.
        keys.emplace(SnippetKey(s), static_cast<int>(list.size()));
        list.push_back(std::move(s));
    }
    return result;
}

}  // namespace korv
