// What the lines of a note body mean as Markdown: list items and task boxes,
// code fences, the styling spans of a line and task counts. Pure text
// functions over UTF-16 lines without their LF.
#pragma once

#include <string>
#include <vector>

namespace korv {

struct ListLineInfo {
    enum Kind { kNone = 0, kBullet = 1, kOrdered = 2, kTask = 3 };
    int kind = kNone;
    int markerColumn = 0;  // leading blanks and tabs
    int textColumn = 0;
    int number = 0;         // an ordered item's value
    wchar_t marker = L'-';  // bullet, or the delimiter of an ordered item
    bool done = false;
    bool empty = false;  // nothing but blanks and tabs after the text column
};

struct StyleSpan {
    enum Effect { kBold = 1, kItalic = 2, kStrike = 4, kUnderline = 8 };
    enum Role { kNoColour = 0, kHeading = 1, kMarker = 2, kQuote = 3, kCode = 4, kLink = 5, kDone = 6, kOpenBox = 7 };
    int start = 0;
    int end = 0;  // exclusive
    int effects = 0;
    int role = kNoColour;
    int sizePercent = 0;  // 0 leaves the size alone

    bool operator==(const StyleSpan&) const = default;
};

struct TaskCount {
    int done = 0;
    int all = 0;
};

// An ASCII letter or digit, '_' or any character from U+0080 up: what may not
// stand before an opening '_' or a bare address.
bool IsMarkdownWordChar(wchar_t c);
ListLineInfo ParseListLine(const std::wstring& line);
bool IsCodeFenceLine(const std::wstring& line);
// The column of a task line's check character, else -1.
int TaskBoxColumn(const std::wstring& line);
// In order; a later span wins for what it sets. `inFence` is read and updated.
std::vector<StyleSpan> MarkdownLineSpans(const std::wstring& line, bool& inFence);
void ScanInlineSpans(const std::wstring& line, int from, int to, std::vector<StyleSpan>& spans);
TaskCount CountTasks(const std::wstring& text);
// k LFs give k + 1 lines.
std::vector<std::wstring> SplitTextLines(const std::wstring& text);
std::wstring JoinTextLines(const std::vector<std::wstring>& lines);

}  // namespace korv
