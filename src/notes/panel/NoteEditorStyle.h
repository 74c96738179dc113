// What the editor's styling pass works from: the palette of its colour
// roles, and the lines an edit touched, found from the text before and after.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korv {

// Colours by role: heading, quote, code, link, list marker, completed task and
// open task box.
struct EditorPalette {
    COLORREF heading = 0;
    COLORREF quote = 0;
    COLORREF code = 0;
    COLORREF link = 0;
    COLORREF marker = 0;
    COLORREF done = 0;
    COLORREF openBox = 0;

    bool operator==(const EditorPalette&) const = default;
    // The colour of a role of the line model; CLR_INVALID for "leave it".
    COLORREF ForRole(int role) const;
};

constexpr COLORREF kMissingLinkColor = RGB(220, 80, 70);

EditorPalette MakeEditorPalette(COLORREF text, COLORREF background, COLORREF accent, bool highContrast);

// The lines of both texts that differ: from the start of the line holding
// the first difference to the end of the line holding the last one.
struct ChangedLines {
    int newFrom = 0;
    int newTo = 0;
    int oldFrom = 0;
    int oldTo = 0;

    bool operator==(const ChangedLines&) const = default;
};
ChangedLines FindChangedLines(const std::wstring& oldText, const std::wstring& newText);
// Whether a code fence line starts between `from` and `to` (both inclusive).
bool RangeHasFenceLine(const std::wstring& text, int from, int to);
// Inside a fenced block at `pos`: an odd number of fence lines start before it.
bool FenceStateAt(const std::wstring& text, int pos);

}  // namespace korv
