#include "notes/store/MarkdownLines.h"

#include "core/FileUtil.h"
#include "notes/store/Note.h"

namespace korv {

namespace {

constexpr int kHeadingPercent[] = {170, 140, 120, 110, 105, 100};

bool IsBlankOrTab(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int Size(const std::wstring& s) { return static_cast<int>(s.size()); }

// From `at` to the end of the whole line; -1 when absent.
int FindFrom(const std::wstring& line, const wchar_t* what, int at) {
    if (at > Size(line)) return -1;
    const size_t p = line.find(what, static_cast<size_t>(at));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

bool StartsAt(const std::wstring& line, int at, const wchar_t* what) {
    return line.compare(static_cast<size_t>(at), std::wstring::traits_type::length(what), what) == 0;
}

void Add(std::vector<StyleSpan>& spans, int start, int end, int effects, int role, int size = 0) {
    spans.push_back({start, end, effects, role, size});
}

// Each rule gives the next position to look at.
int ScanBold(const std::wstring& line, int a, int to, std::vector<StyleSpan>& spans) {
    const int e = FindFrom(line, L"**", a + 2);
    if (e < 0 || e + 2 > to || e <= a + 2) return a + 1;
    Add(spans, a, e + 2, StyleSpan::kBold, StyleSpan::kNoColour);
    ScanInlineSpans(line, a + 2, e, spans);
    return e + 2;
}

int ScanStarItalic(const std::wstring& line, int a, int to, std::vector<StyleSpan>& spans) {
    for (int c = a + 2; c < to; ++c) {
        if (line[c] != L'*') continue;
        const wchar_t before = line[c - 1];
        if (IsBlankOrTab(before) || before == L'*') continue;
        Add(spans, a, c + 1, StyleSpan::kItalic, StyleSpan::kNoColour);
        return c + 1;
    }
    return a + 1;
}

int ScanUnderscoreItalic(const std::wstring& line, int from, int a, int to, std::vector<StyleSpan>& spans) {
    if (a > from && IsMarkdownWordChar(line[a - 1])) return a + 1;
    if (a + 1 >= to || IsBlankOrTab(line[a + 1])) return a + 1;
    for (int c = a + 1; c < to; ++c) {
        if (line[c] != L'_' || IsBlankOrTab(line[c - 1])) continue;
        if (c != to - 1 && IsMarkdownWordChar(line[c + 1])) continue;
        if (c <= a + 1) return a + 1;
        Add(spans, a, c + 1, StyleSpan::kItalic, StyleSpan::kNoColour);
        return c + 1;
    }
    return a + 1;
}

int ScanCode(const std::wstring& line, int a, int to, std::vector<StyleSpan>& spans) {
    const int b = FindFrom(line, L"`", a + 1);
    if (b < 0 || b >= to || b <= a + 1) return a + 1;
    Add(spans, a, b + 1, 0, StyleSpan::kCode);
    return b + 1;
}

int ScanBracketLink(const std::wstring& line, int a, int to, std::vector<StyleSpan>& spans) {
    const int open = FindFrom(line, L"](", a + 1);
    if (open < 0) return a + 1;
    const int g = FindFrom(line, L")", open + 2);
    if (g < 0 || g >= to) return a + 1;
    Add(spans, a, g + 1, StyleSpan::kUnderline, StyleSpan::kLink);
    return g + 1;
}

int ScanBareAddress(const std::wstring& line, int from, int a, int to, std::vector<StyleSpan>& spans) {
    if (a > from && IsMarkdownWordChar(line[a - 1])) return a + 1;
    if (!StartsAt(line, a, L"http://") && !StartsAt(line, a, L"https://") && !StartsAt(line, a, L"www.")) return a + 1;
    int end = a;
    while (end < to && !IsBlankOrTab(line[end]) && line[end] != L')')
        ++end;
    while (end > a && (line[end - 1] == L'.' || line[end - 1] == L',' || line[end - 1] == L';'))
        --end;
    if (end - a <= 4) return a + 1;
    Add(spans, a, end, StyleSpan::kUnderline, StyleSpan::kLink);
    return end;
}

int ScanStrike(const std::wstring& line, int a, int to, std::vector<StyleSpan>& spans) {
    const int e = FindFrom(line, L"~~", a + 2);
    if (e < 0 || e + 2 > to || e <= a + 2) return a + 1;
    Add(spans, a, e + 2, StyleSpan::kStrike, StyleSpan::kNoColour);
    return e + 2;
}

}  // namespace

bool IsMarkdownWordChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || IsDigit(c) || c == L'_' || c >= 0x80;
}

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
        if (m + 5 <= n && line[m + 2] == L'[' && line[m + 4] == L']' &&
            (line[m + 3] == L' ' || line[m + 3] == L'x' || line[m + 3] == L'X') &&
            (m + 5 == n || line[m + 5] == L' ')) {
            info.kind = ListLineInfo::kTask;
            info.done = line[m + 3] != L' ';
            info.textColumn = m + 5 == n ? m + 5 : m + 6;
        }
    } else {
        int d = m;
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

bool IsCodeFenceLine(const std::wstring& line) {
    size_t i = 0;
    while (i < line.size() && i < 3 && line[i] == L' ')
        ++i;
    return line.compare(i, 3, L"```") == 0 || line.compare(i, 3, L"~~~") == 0;
}

int TaskBoxColumn(const std::wstring& line) {
    const ListLineInfo info = ParseListLine(line);
    return info.kind == ListLineInfo::kTask ? info.markerColumn + 3 : -1;
}

std::vector<StyleSpan> MarkdownLineSpans(const std::wstring& line, bool& inFence) {
    std::vector<StyleSpan> spans;
    const int n = Size(line);
    if (IsCodeFenceLine(line)) {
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
        Add(spans, info.markerColumn, info.textColumn, 0, StyleSpan::kMarker);
        if (info.kind == ListLineInfo::kTask) {
            Add(spans, info.markerColumn + 2, info.markerColumn + 5, 0,
                info.done ? StyleSpan::kDone : StyleSpan::kOpenBox);
            if (info.done) {
                if (info.textColumn < n) Add(spans, info.textColumn, n, StyleSpan::kStrike, StyleSpan::kDone);
                return spans;
            }
        }
    }
    ScanInlineSpans(line, info.kind != ListLineInfo::kNone ? info.textColumn : 0, n, spans);
    return spans;
}

void ScanInlineSpans(const std::wstring& line, int from, int to, std::vector<StyleSpan>& spans) {
    int a = from;
    while (a < to) {
        const wchar_t c = line[a];
        const wchar_t next = a + 1 < to ? line[a + 1] : 0;
        if (c == L'*' && a + 1 < to && next == L'*') {
            a = ScanBold(line, a, to, spans);
        } else if (c == L'*' && (a + 1 >= to || !IsBlankOrTab(next))) {
            a = ScanStarItalic(line, a, to, spans);
        } else if (c == L'_') {
            a = ScanUnderscoreItalic(line, from, a, to, spans);
        } else if (c == L'`') {
            a = ScanCode(line, a, to, spans);
        } else if (c == L'[') {
            a = ScanBracketLink(line, a, to, spans);
        } else if (c == L'h' || c == L'w') {
            a = ScanBareAddress(line, from, a, to, spans);
        } else if (c == L'~' && a + 1 < to && next == L'~') {
            a = ScanStrike(line, a, to, spans);
        } else {
            ++a;
        }
    }
}

TaskCount CountTasks(const std::wstring& text) {
    TaskCount count;
    bool inFence = false;
    for (const std::wstring& line : SplitTextLines(text)) {
        if (IsCodeFenceLine(line)) {
            inFence = !inFence;
            continue;
        }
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
