/*
 * Collects tags from a note's body, its front matter and the editor's field into lists without
 * duplicates. Body text goes line by line through AddHashTags, which passes over fenced code, and
 * HashTagsOfLine, which passes over inline code. Each list is built in its own UniqueTags and
 * moved out with Take, so the source added first decides spelling and order.
 */
#include "notes/store/NoteTags.h"

#include "core/FileUtil.h"
#include "notes/store/MarkdownLines.h"

namespace korv {

namespace {

constexpr size_t kMaxHashTag = 40;

bool IsTagChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_' ||
           c >= 0x80;
}

bool AllDigits(const std::wstring& s) {
    for (wchar_t c : s)
        if (c < L'0' || c > L'9') return false;
    return true;
}

void HashTagsOfLine(const std::wstring& line, UniqueTags& tags) {
    // Starts anew for each line, so an unclosed backtick hides only the rest of its own line.
    bool inCode = false;
    size_t i = 0;
    while (i < line.size()) {
        const wchar_t c = line[i];
        if (c == L'`') {
            inCode = !inCode;
            ++i;
            continue;
        }
        // A '#' inside a word starts no tag: "a#b" gives none, "(#b" gives "b".
        const bool starts =
            !inCode && c == L'#' &&
            (i == 0 || line[i - 1] == L' ' || line[i - 1] == L'\t' || line[i - 1] == L'(' || line[i - 1] == L'[');
        if (!starts) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < line.size() && IsTagChar(line[end]))
            ++end;
        std::wstring tag = line.substr(i + 1, end - i - 1);
        while (!tag.empty() && tag.back() == L'-')
            tag.pop_back();
        // "#to-do-" gives "to-do" and "#2024" gives nothing. A tag that is too long is dropped,
        // not shortened.
        if (!tag.empty() && !AllDigits(tag) && tag.size() <= kMaxHashTag) tags.Add(tag);
        i = end;
    }
}

void AddHashTags(const std::wstring& body, UniqueTags& tags) {
    bool inFence = false;
    for (const std::wstring& line : SplitTextLines(body)) {
        if (IsCodeFenceLine(line)) {
            // A fence that is never closed hides the rest of the body.
            inFence = !inFence;
            continue;
        }
        if (!inFence) HashTagsOfLine(line, tags);
    }
}

}  // namespace

std::vector<std::wstring> FindHashTags(const std::wstring& body) {
    UniqueTags tags;
    AddHashTags(body, tags);
    return tags.Take();
}

std::vector<std::wstring> ParseTagsField(const std::wstring& text) {
    UniqueTags tags;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find_first_of(L",;\n\r", pos);
        if (end == std::wstring::npos) end = text.size();
        std::wstring piece = TrimChars(text.substr(pos, end - pos), L" \t");
        // "## home" gives "home"; a piece of '#' alone becomes empty and is skipped.
        const size_t hashes = piece.find_first_not_of(L'#');
        piece = hashes == std::wstring::npos ? std::wstring() : TrimChars(piece.substr(hashes), L" \t");
        if (!piece.empty()) tags.Add(piece);
        pos = end + 1;
    }
    return tags.Take();
}

void UniqueTags::Add(const std::wstring& tag) {
    if (m_lower.insert(ToLower(tag)).second) m_tags.push_back(tag);
}

std::wstring JoinTags(const std::vector<std::wstring>& tags) { return JoinWith(tags, L", "); }

std::vector<std::wstring> NoteTagList(const Note& note) {
    UniqueTags tags;
    for (const std::wstring& t : note.tags)
        tags.Add(t);
    AddHashTags(note.body, tags);
    return tags.Take();
}

}  // namespace korv
