// The painters of themed dialog controls and the subclasses that drive the
// combo boxes, tab controls and control borders. The themed dialog hands its
// custom-draw and owner-draw notifications to the painters.
#pragma once

#include "fw/Win32.h"

#include <commctrl.h>

#include "core/DialogPalette.h"

namespace korv {

// Reference data of the combo box and tab subclasses: the hot tab's index, or
// 1 while the mouse is over a combo box; -1 for none.
struct HoverState {
    int hot = -1;
    bool tracking = false;
};

enum class ControlState { kNormal, kHot, kPressed, kDisabled };

struct ButtonColors {
    COLORREF face = 0;
    COLORREF topBorder = 0;
    COLORREF bottomBorder = 0;
    COLORREF text = 0;
};

// Disabled before pressed before hot.
ControlState ControlStateFrom(bool disabled, bool pressed, bool hot);
ButtonColors PushButtonColors(const DialogPalette& p, bool accent, ControlState state);
COLORREF ComboFaceColor(const DialogPalette& p, bool disabled, bool dropped, bool hot);

// Whether the push button is one of its themed dialog's accent buttons.
bool IsAccentButton(HWND button);

// Where the painters put the text of a push button and of a check box or
// radio button, in the control's client rectangle, at the DPI scale.
RECT PushButtonTextRect(const RECT& button, float scale);
RECT CheckTextRect(const RECT& button, float scale);

LRESULT PaintPushButton(const NMCUSTOMDRAW& cd);
LRESULT PaintCheckOrRadio(const NMCUSTOMDRAW& cd, bool radio);
LRESULT PaintTrackbar(const NMCUSTOMDRAW& cd);
LRESULT PaintListViewBackground(const NMLVCUSTOMDRAW& cd);
LRESULT PaintListHeader(const NMCUSTOMDRAW& cd);
void PaintListBoxItem(const DRAWITEMSTRUCT& item);
void PaintComboBox(HWND combo, HDC dc, bool hot);
void PaintTabControl(HWND tab, HDC dc, int hot);

// Where a tab's text and its focus ring go in the tab's rectangle, for the
// text's width and the DPI scale.
struct TabItemGeometry {
    RECT text{};
    RECT ring{};
};
TabItemGeometry TabItemLayout(const RECT& item, int textWidth, float scale);
void PaintControlBorder(HWND control);

void ThemeComboBox(HWND dialog, HWND combo, bool dark);
void ThemeListView(HWND listView, bool dark);
void ThemeBorderedControl(HWND control);
void TrackMouseLeave(HWND hwnd, HoverState& state);

// The client insets the border subclass applies to a proposed client
// rectangle of the control.
RECT BorderInsets(HWND control, const RECT& proposed);

LRESULT CALLBACK ThemedBorderSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                          DWORD_PTR data) noexcept;
LRESULT CALLBACK ThemedComboSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                         DWORD_PTR data) noexcept;
LRESULT CALLBACK ThemedTabSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) noexcept;

}  // namespace korv
