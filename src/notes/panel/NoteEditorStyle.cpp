/*
 * Picks the editor's style colours and works out which part of a note needs styling again after an
 * edit. FindChangedLines narrows two versions of the text to whole lines, and the fence functions
 * tell whether code blocks are affected, since one fence line changes the meaning of the lines
 * after it. The functions keep no state and work on character positions in the text they are
 * given.
 */
#include "notes/panel/NoteEditorStyle.h"

#include "core/PaintHelpers.h"
#include "notes/panel/NoteEditCommands.h"
#include "notes/store/MarkdownLines.h"

#include <algorithm>

namespace korv {

namespace {

int Size(const std::wstring& s) { return static_cast<int>(s.size()); }

bool FenceLineAt(const std::wstring& text, int start) {
    // A fence shows in the first six characters of its line.
    const int end = std::min(LineEndAt(text, start), start + 6);
    return IsCodeFenceLine(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

}  // namespace

COLORREF EditorPalette::ForRole(int role) const {
    switch (role) {
        case StyleSpan::kHeading:
            return heading;
        case StyleSpan::kMarker:
            return marker;
        case StyleSpan::kQuote:
            return quote;
        case StyleSpan::kCode:
            return code;
        case StyleSpan::kLink:
            return link;
        case StyleSpan::kDone:
            return done;
        case StyleSpan::kOpenBox:
            return openBox;
        default:
            return CLR_INVALID;
    }
}

EditorPalette MakeEditorPalette(COLORREF t, COLORREF b, COLORREF a, bool highContrast) {
    EditorPalette p;
    if (highContrast) {
        p.heading = p.quote = p.code = p.marker = p.openBox = t;
        p.link = GetSysColor(COLOR_HOTLIGHT);
        p.done = GetSysColor(COLOR_GRAYTEXT);
        return p;
    }
    // Weighted brightness times 1000: black gives 0, white 255000. A grey of 140 gives exactly
    // 140000 and still counts as dark.
    const bool dark = GetRValue(b) * 299 + GetGValue(b) * 587 + GetBValue(b) * 114 <= 140000;
    p.heading = BlendColor(a, t, dark ? 25 : 45);
    p.quote = BlendColor(t, b, 40);
    p.code = dark ? RGB(240, 150, 200) : RGB(160, 40, 120);
    p.link = dark ? RGB(120, 170, 255) : RGB(0, 90, 200);
    p.marker = BlendColor(t, b, 55);
    p.done = BlendColor(t, b, 55);
    p.openBox = dark ? RGB(255, 170, 80) : RGB(200, 90, 0);
    return p;
}

// Strips the common start, then the common end, and widens the rest to whole lines. From
// "ab\ncd\nef" to "ab\ncX\nef", p is 4 and s is 3, so both ranges run from 3 to 5.
ChangedLines FindChangedLines(const std::wstring& oldText, const std::wstring& newText) {
    const int o = Size(oldText);
    const int n = Size(newText);
    int p = 0;
    while (p < o && p < n && oldText[static_cast<size_t>(p)] == newText[static_cast<size_t>(p)])
        ++p;
    // Prefix and suffix never overlap.
    const int most = std::min(o, n) - p;
    int s = 0;
    while (s < most && oldText[static_cast<size_t>(o - 1 - s)] == newText[static_cast<size_t>(n - 1 - s)])
        ++s;
    ChangedLines c;
    c.newFrom = LineStartAt(newText, std::min(n, p));
    c.newTo = LineEndAt(newText, std::max(0, n - s));
    c.oldFrom = LineStartAt(oldText, std::min(o, p));
    c.oldTo = LineEndAt(oldText, std::max(0, o - s));
    return c;
}

// Pass a line start as from, because the first test reads the text there as the beginning of a
// line.
bool RangeHasFenceLine(const std::wstring& text, int from, int to) {
    int start = std::max(0, from);
    while (start <= to && start <= Size(text)) {
        if (FenceLineAt(text, start)) return true;
        const int end = LineEndAt(text, start);
        if (end >= Size(text)) break;
        start = end + 1;
    }
    return false;
}

// Counts from the top of the text. In "```\nx\n```\ny" the state is true at 4 and at 6, where the
// closing fence itself starts, and false at 10.
bool FenceStateAt(const std::wstring& text, int pos) {
    if (pos <= 0) return false;
    bool in = false;
    int start = 0;
    const int limit = std::min(pos, Size(text) + 1);
    while (start < limit) {
        if (FenceLineAt(text, start)) in = !in;
        const int end = LineEndAt(text, start);
        if (end >= Size(text)) break;
        start = end + 1;
    }
    return in;
}

}  // namespace korv
