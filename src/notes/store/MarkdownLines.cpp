/*
 * Reads note lines as Markdown and answers with columns, half-open spans and counts.
 * MarkdownLineSpans settles whole-line cases first (fence, heading, quote), then lets
 * ParseListLine find the marker and hands the remaining text to an InlineScan, whose rules add
 * spans and say where to go on. What outlives a line is the fence flag, held by the caller, so the
 * lines of a text must come from the top down. CountTasks follows the same fence rule, so boxes
 * inside code blocks do not count.
 */
#include "notes/store/MarkdownLines.h"

#include "core/FileUtil.h"
#include "notes/store/MemoFind.h"
#include "notes/store/Note.h"

namespace korv {

namespace {

// Indexed by the number of '#' less one: "##" gives 140.
constexpr int kHeadingPercent[] = {170, 140, 120, 110, 105, 100};

bool IsBlankOrTab(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int Size(const std::wstring& s) { return static_cast<int>(s.size()); }

// From `at` to the end of the whole line; -1 when absent.
int FindFrom(const std::wstring& line, const wchar_t* what, int at) {
    // Starts such as a + 2 may lie past the end of the line.
    if (at > Size(line)) return -1;
    const size_t p = line.find(what, static_cast<size_t>(at));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

// The first index from `at` on where the rule holds; -1 when none.
template <class Rule>
int FirstWhere(const std::wstring& line, int at, Rule rule) {
    for (int c = at; c < Size(line); ++c)
        if (rule(c)) return c;
    return -1;
}

// A rest shorter than the mark compares unequal; `at` itself must not exceed the line's length.
bool StartsAt(const std::wstring& line, int at, const wchar_t* what) {
    return line.compare(static_cast<size_t>(at), std::wstring::traits_type::length(what), what) == 0;
}

void Add(std::vector<StyleSpan>& spans, int start, int end, int effects, int role, int size = 0) {
    spans.push_back({start, end, effects, role, size});
}

// One line's scan. Every closing mark is searched to the end of the line,
// whatever range a rule scans, and remembered: a line of many unmatched
// opening marks is then searched once, not once per mark. Nested scans of
// the line share the searches.
class InlineScan {
public:
    explicit InlineScan(const std::wstring& line) : m_line(line) {}

    // Scans [from, to). Each rule returns a position after `a`, which ends the loop; a + 1 means
    // the mark was plain text. In "**a*" the bold rule finds no close and returns 1, and the
    // second '*' then opens an italic span [1, 4).
    void Scan(int from, int to, std::vector<StyleSpan>& spans) {
        int a = from;
        while (a < to) {
            const wchar_t c = m_line[a];
            const wchar_t next = a + 1 < to ? m_line[a + 1] : 0;
            if (c == L'*' && a + 1 < to && next == L'*') {
                a = ScanBold(a, to, spans);
            } else if (c == L'*' && (a + 1 >= to || !IsBlankOrTab(next))) {
                a = ScanStarItalic(a, to, spans);
            } else if (c == L'_') {
                a = ScanUnderscoreItalic(from, a, to, spans);
            } else if (c == L'`') {
                a = ScanCode(a, to, spans);
            } else if (c == L'[') {
                a = ScanBracketLink(a, to, spans);
            } else if (c == L'h' || c == L'w') {
                a = ScanBareAddress(from, a, to, spans);
            } else if (c == L'~' && a + 1 < to && next == L'~') {
                a = ScanStrike(a, to, spans);
            } else {
                ++a;
            }
        }
    }

private:
    int Find(MemoFind& memo, const wchar_t* what, int at) {
        return memo.Find(at, [&](int s) { return FindFrom(m_line, what, s); });
    }

    // Each rule gives the next position to look at.
    int ScanBold(int a, int to, std::vector<StyleSpan>& spans) {
        const int e = Find(m_bold, L"**", a + 2);
        // The closing pair must lie wholly inside the range and enclose something: "****" finds e
        // = 2 and is refused.
        if (e < 0 || e + 2 > to || e <= a + 2) return a + 1;
        Add(spans, a, e + 2, StyleSpan::kBold, StyleSpan::kNoColour);
        // The outer span is added before the nested ones, since later spans win. "**a `b`**" gives
        // bold [0, 9), then code [4, 7).
        Scan(a + 2, e, spans);
        return e + 2;
    }

    // The closing '*' follows neither a blank nor another '*'.
    int ScanStarItalic(int a, int to, std::vector<StyleSpan>& spans) {
        // Starting at a + 2 leaves at least one character between the marks and keeps the read at
        // i - 1 inside the line.
        const int c = m_starClose.Find(a + 2, [&](int s) {
            return FirstWhere(m_line, s, [&](int i) {
                const wchar_t before = m_line[i - 1];
                return m_line[i] == L'*' && !IsBlankOrTab(before) && before != L'*';
            });
        });
        if (c < 0 || c >= to) return a + 1;
        Add(spans, a, c + 1, StyleSpan::kItalic, StyleSpan::kNoColour);
        return c + 1;
    }

    // The closing '_' follows no blank and stands before no word character,
    // or at the end of the range.
    int ScanUnderscoreItalic(int from, int a, int to, std::vector<StyleSpan>& spans) {
        if (a > from && IsMarkdownWordChar(m_line[a - 1])) return a + 1;
        // Past this check the range holds at least two characters from `a` on, so the reads at to
        // - 1 and to - 2 below stay inside it.
        if (a + 1 >= to || IsBlankOrTab(m_line[a + 1])) return a + 1;
        int c = m_underscoreClose.Find(a + 1, [&](int s) {
            return FirstWhere(m_line, s, [&](int i) {
                return m_line[i] == L'_' && !IsBlankOrTab(m_line[i - 1]) &&
                       (i + 1 == Size(m_line) || !IsMarkdownWordChar(m_line[i + 1]));
            });
        });
        // Searched to the end of the line: the last character of a shorter
        // range closes whatever follows it.
        if (c < 0 || c >= to - 1) c = m_line[to - 1] == L'_' && !IsBlankOrTab(m_line[to - 2]) ? to - 1 : -1;
        // Refuses a close directly after the opening mark, as in "__".
        if (c < 0 || c <= a + 1) return a + 1;
        Add(spans, a, c + 1, StyleSpan::kItalic, StyleSpan::kNoColour);
        return c + 1;
    }

    // The text between the backticks is not scanned again, so a '*' in it stays plain.
    int ScanCode(int a, int to, std::vector<StyleSpan>& spans) {
        const int b = Find(m_code, L"`", a + 1);
        if (b < 0 || b >= to || b <= a + 1) return a + 1;
        Add(spans, a, b + 1, 0, StyleSpan::kCode);
        return b + 1;
    }

    int ScanBracketLink(int a, int to, std::vector<StyleSpan>& spans) {
        const int open = Find(m_linkOpen, L"](", a + 1);
        if (open < 0) return a + 1;
        const int g = Find(m_linkClose, L")", open + 2);
        // The ')' lies behind the "](", so this one check keeps both inside the range. For
        // "[a](b)" open is 2 and g is 5, and the span is [0, 6).
        if (g < 0 || g >= to) return a + 1;
        Add(spans, a, g + 1, StyleSpan::kUnderline, StyleSpan::kLink);
        return g + 1;
    }

    int ScanBareAddress(int from, int a, int to, std::vector<StyleSpan>& spans) {
        if (a > from && IsMarkdownWordChar(m_line[a - 1])) return a + 1;
        if (!StartsAt(m_line, a, L"http://") && !StartsAt(m_line, a, L"https://") && !StartsAt(m_line, a, L"www."))
            return a + 1;
        int end = a;
        while (end < to && !IsBlankOrTab(m_line[end]) && m_line[end] != L')')
            ++end;
        while (end > a && (m_line[end - 1] == L'.' || m_line[end - 1] == L',' || m_line[end - 1] == L';'))
            --end;
        if (end - a <= 4) return a + 1;
        Add(spans, a, end, StyleSpan::kUnderline, StyleSpan::kLink);
        return end;
    }

    int ScanStrike(int a, int to, std::vector<StyleSpan>& spans) {
        const int e = Find(m_strike, L"~~", a + 2);
        if (e < 0 || e + 2 > to || e <= a + 2) return a + 1;
        Add(spans, a, e + 2, StyleSpan::kStrike, StyleSpan::kNoColour);
        return e + 2;
    }

    const std::wstring& m_line;
    // One memo per mark: a memo holds the answer of a single kind of search, so sharing one
    // between marks would return positions of the wrong mark.
    MemoFind m_bold, m_starClose, m_underscoreClose, m_code, m_linkOpen, m_linkClose, m_strike;
};

}  // namespace

bool IsMarkdownWordChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || IsDigit(c) || c == L'_' || c >= 0x80;
}

// Tries a bullet first, then a number. A line that is no item reports textColumn 0, but
// markerColumn still holds its indent.
ListLineInfo ParseListLine(const std::wstring& line) {
    ListLineInfo info;
    const int n = Size(line);
    int m = 0;
    while (m < n && IsBlankOrTab(line[m]))
        ++m;
    info.markerColumn = m;
    if (m + 1 < n && (line[m] == L'-' || line[m] == L'*' || line[m] == L'+') && line[m + 1] == L' ') {
        info.kind = ListLineInfo::kBullet;
        info.marker = line[m];
        info.textColumn = m + 2;
        // The box must end the line or be followed by a blank: "- [x]a" stays a bullet whose text
        // starts at the '['. Testing m + 5 <= n first keeps the reads inside the line.
        if (m + 5 <= n && line[m + 2] == L'[' && line[m + 4] == L']' &&
            (line[m + 3] == L' ' || line[m + 3] == L'x' || line[m + 3] == L'X') &&
            (m + 5 == n || line[m + 5] == L' ')) {
            info.kind = ListLineInfo::kTask;
            info.done = line[m + 3] != L' ';
            // The text of "- [x] a" starts at 6; "- [x]" has no blank to skip and gives 5, the
            // line's length.
            info.textColumn = m + 5 == n ? m + 5 : m + 6;
        }
    } else {
        int d = m;
        // Counts up to ten digits so that a tenth is noticed and refused below. At most nine reach
        // std::stoi, and 999999999 fits an int.
        while (d < n && IsDigit(line[d]) && d - m < 10)
            ++d;
        const int digits = d - m;
        if (digits >= 1 && digits <= 9 && d + 1 < n && (line[d] == L'.' || line[d] == L')') && line[d + 1] == L' ') {
            info.kind = ListLineInfo::kOrdered;
            info.number = std::stoi(line.substr(m, digits));
            info.marker = line[d];
            info.textColumn = d + 2;
        }
    }
    if (info.kind == ListLineInfo::kNone) {
        info.textColumn = 0;
        return info;
    }
    info.empty = true;
    for (int i = info.textColumn; i < n; ++i)
        if (!IsBlankOrTab(line[i])) info.empty = false;
    return info;
}

// At most three blanks may precede the fence. With four, the comparison starts at the fourth blank
// and fails. As i never passes the line's length, compare cannot throw.
bool IsCodeFenceLine(const std::wstring& line) {
    size_t i = 0;
    while (i < line.size() && i < 3 && line[i] == L' ')
        ++i;
    return line.compare(i, 3, L"```") == 0 || line.compare(i, 3, L"~~~") == 0;
}

int TaskBoxColumn(const std::wstring& line) {
    const ListLineInfo info = ParseListLine(line);
    // The check character sits three after the marker: "- [ ] a" gives 3.
    return info.kind == ListLineInfo::kTask ? info.markerColumn + 3 : -1;
}

std::vector<StyleSpan> MarkdownLineSpans(const std::wstring& line, bool& inFence) {
    std::vector<StyleSpan> spans;
    const int n = Size(line);
    if (IsCodeFenceLine(line)) {
        // The fence line flips the flag for the lines after it and is itself styled as code,
        // whether it opens or closes.
        inFence = !inFence;
        if (n > 0) Add(spans, 0, n, 0, StyleSpan::kCode);
        return spans;
    }
    if (n == 0) return spans;
    if (inFence) {
        Add(spans, 0, n, 0, StyleSpan::kCode);
        return spans;
    }
    int i = 0;
    while (i < n && i < 3 && line[i] == L' ')
        ++i;
    if (i < n) {
        int j = 0;
        while (i + j < n && line[i + j] == L'#')
            ++j;
        // "#tag" and seven '#' are no headings; a line of nothing but one to six '#' is one.
        if (j >= 1 && j <= 6 && (i + j == n || line[i + j] == L' ')) {
            Add(spans, 0, n, StyleSpan::kBold, StyleSpan::kHeading, kHeadingPercent[j - 1]);
            return spans;
        }
        if (line[i] == L'>') {
            Add(spans, 0, n, StyleSpan::kItalic, StyleSpan::kQuote);
            return spans;
        }
    }
    const ListLineInfo info = ParseListLine(line);
    if (info.kind != ListLineInfo::kNone) {
        // The marker span reaches to the text, and the box span added next overrides its middle.
        // "- [x] a" gives marker [0, 6), box [2, 5) and struck text [6, 7).
        Add(spans, info.markerColumn, info.textColumn, 0, StyleSpan::kMarker);
        if (info.kind == ListLineInfo::kTask) {
            Add(spans, info.markerColumn + 2, info.markerColumn + 5, 0,
                info.done ? StyleSpan::kDone : StyleSpan::kOpenBox);
            if (info.done) {
                if (info.textColumn < n) Add(spans, info.textColumn, n, StyleSpan::kStrike, StyleSpan::kDone);
                // The text of a done task gets no inline spans.
                return spans;
            }
        }
    }
    // Starting at the text column keeps the list marker out of the search for opening marks.
    ScanInlineSpans(line, info.kind != ListLineInfo::kNone ? info.textColumn : 0, n, spans);
    return spans;
}

void ScanInlineSpans(const std::wstring& line, int from, int to, std::vector<StyleSpan>& spans) {
    // The memos live for this one call, as their answers hold for this line alone.
    InlineScan(line).Scan(from, to, spans);
}

TaskCount CountTasks(const std::wstring& text) {
    TaskCount count;
    bool inFence = false;
    for (const std::wstring& line : SplitTextLines(text)) {
        if (IsCodeFenceLine(line)) {
            inFence = !inFence;
            continue;
        }
        // A fence left open hides the tasks in the rest of the text.
        if (inFence) continue;
        const ListLineInfo info = ParseListLine(line);
        if (info.kind != ListLineInfo::kTask) continue;
        ++count.all;
        if (info.done) ++count.done;
    }
    return count;
}

std::vector<std::wstring> SplitTextLines(const std::wstring& text) { return SplitAt(text, L'\n'); }

std::wstring JoinTextLines(const std::vector<std::wstring>& lines) { return JoinWith(lines, L"\n"); }

}  // namespace korv
