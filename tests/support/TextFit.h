// Whether a control's text shows whole: its text laid out with the font the
// control really uses, against the control's own rectangle, and dialogs made
// as on a display of another DPI. Nothing here depends on which fonts the
// machine has: every measure uses the font the control was given.
#pragma once

#include "fw/Dialog.h"
#include "fw/Dpi.h"
#include "fw/Win32.h"

#include <string>
#include <vector>

namespace korvtest {

// Dialogs from resource templates laid out as the dialog manager lays them out
// on a display of that DPI, and the code's own lengths scaled for it.
class DialogScale {
public:
    explicit DialogScale(UINT dpi) : m_templates(dpi), m_lengths([dpi](HWND) { return dpi; }) {}

private:
    fw::DialogDpiSeam m_templates;
    fw::DpiSeam m_lengths;
};

// The rectangle that the text takes when DrawText lays it out with the
// control's font, the format and, for a wrapping format, the width; its
// top-left corner at (0, 0).
RECT TextExtent(HWND control, const std::wstring& text, UINT format, int width);

// The control's window rectangle in its parent's client coordinates.
RECT RectInParent(HWND control);

// Whether the two rectangles share a pixel.
bool Overlap(const RECT& a, const RECT& b);

// What is wrong with the layout of these controls of a dialog, one line each:
// a shown label, button or check box whose text does not fit where it is
// drawn (wrapped where the control wraps), and two shown controls that
// overlap. Hidden controls are left out. Empty when nothing is wrong.
std::vector<std::string> LayoutProblems(HWND dialog, const std::vector<int>& ids);

}  // namespace korvtest
