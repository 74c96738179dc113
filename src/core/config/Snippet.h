// A text snippet and the plain snippet text in which a snippets area keeps its
// list (also the text-block format of snippet import and export).
#pragma once

#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxSnippets = 1000;
constexpr size_t kMaxSnippetTextChars = 20000;
constexpr size_t kMaxKeywordChars = 40;
constexpr size_t kMaxKeywords = 30;

struct Snippet {
    std::wstring title;
    std::wstring text;
    std::wstring group;             // empty: no group
    std::wstring shortcut;          // typed abbreviation; read without characters 0..32
    std::wstring keywords;          // normalised: "a, b, c"
    std::wstring format = L"text";  // "text" or "html"
    bool favorite = false;
    bool isProtected = false;  // "protected" is a C++ keyword

    bool operator==(const Snippet&) const = default;
};

// Blocks separated by "---" lines: "@key: value" header lines, the title line,
// then the text lines. Values are written as they stand, without escaping.
std::wstring SnippetsToText(const std::vector<Snippet>& snippets);
// At most 1000 snippets; texts cut to 20000 characters.
std::vector<Snippet> ParseSnippetText(const std::wstring& text);
// Splits at ",", ";", CR and LF; trims, cuts each to 40 characters, drops empty
// ones and repeats (A-Z case ignored), keeps at most 30; joined with ", ".
std::wstring NormalizeKeywords(const std::wstring& text);

// Parts of the reader, for the snippet import of other formats.
// Turns one block's lines (already without trailing CR, blanks and tabs) into a
// snippet appended to `result`, then clears the lines.
void ParseSnippetBlock(std::vector<std::wstring>& lines, std::vector<Snippet>& result);
// True when the line is a header line; its value is then stored in `snippet`.
bool ParseSnippetHeader(Snippet& snippet, const std::wstring& line);
void AddKeywordToken(const std::wstring& token, std::vector<std::wstring>& keywords);
// Only spaces and tabs are removed at both ends.
std::wstring TrimSpaceTab(const std::wstring& text);
// Only A-Z are lower-cased.
std::wstring AsciiLower(const std::wstring& text);

}  // namespace korv
