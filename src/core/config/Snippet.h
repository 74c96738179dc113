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

// Written behind a line whose end the reader would trim (blanks, tabs) or
// misread (this mark), and in front of a title that the reader would take for
// a header or the separator. U+2060 WORD JOINER: invisible where it leaks, and
// texts written before it was used never hold it in those places.
constexpr wchar_t kSnippetKeepMark = L'\u2060';

// Blocks separated by "---" lines: "@key: value" header lines, the title line,
// then the text lines. Line feeds in header values and the title are written
// as blanks; the keep mark guards what the reader would change otherwise, so
// that a list that passed the import's cleaning reads back as it went in.
std::wstring SnippetsToText(const std::vector<Snippet>& snippets);
// At most 1000 snippets; texts cut to 20000 characters. Lines lose trailing
// CRs, blanks and tabs, except a line closed by the keep mark behind a blank,
// tab or mark, which loses only that mark.
std::vector<Snippet> ParseSnippetText(const std::wstring& text);
// Whether the reader takes the line for the one between two snippets: "---"
// once the CRs, blanks and tabs behind it are gone.
bool IsSnippetSeparatorLine(const std::wstring& line);
// Splits at ",", ";", CR and LF; trims, cuts each to 40 characters, drops empty
// ones and repeats (A-Z case ignored), keeps at most 30; joined with ", ".
std::wstring NormalizeKeywords(const std::wstring& text);

// Parts of the reader, for the snippet import of other formats.
// Turns one block's lines (as the reader cut them) into a snippet appended to
// `result`, then clears the lines.
void ParseSnippetBlock(std::vector<std::wstring>& lines, std::vector<Snippet>& result);
// True when the line is a header line; its value is then stored in `snippet`.
bool ParseSnippetHeader(Snippet& snippet, const std::wstring& line);
void AddKeywordToken(const std::wstring& token, std::vector<std::wstring>& keywords);
// Only spaces and tabs are removed at both ends.
std::wstring TrimSpaceTab(const std::wstring& text);
// Only A-Z are lower-cased.
std::wstring AsciiLower(const std::wstring& text);

}  // namespace korv
