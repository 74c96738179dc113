// The two popups the whole program uses to tell the user something without
// taking the keyboard focus, both in fixed dark colours.
//
// The toast: a one-line notice at the bottom right of the primary monitor's
// work area that closes itself after a while and may carry one clickable
// action. At most one toast exists; a new one replaces the current one. It
// never takes the focus or activation. Its lengths are at 96 dpi, scaled with
// the system DPI read at each ShowToast.
//
// The hint: a label of one or more lines at a screen point that lets the
// mouse pass through to the window below. It stays until its caller destroys
// the window; several hints may exist at once. Its lengths are plain pixels.
//
// UI thread only.
#pragma once

#include "fw/Win32.h"

#include <functional>
#include <string>

namespace korv {

using ToastAction = std::function<void()>;

// An empty text only closes the current toast (the action is dropped).
// `extraBottom` lifts the toast by that many 96-dpi units above its normal
// place. The action runs once, after the toast has gone, when its text is
// clicked.
void ShowToast(const std::wstring& text, const std::wstring& actionText, ToastAction action, int durationMs,
               int extraBottom = 0);
void CloseToast();

// The message font at the toast DPI; the caller deletes it.
HFONT CreateToastFont();
// The system's message font for a DPI, with another weight when one is given;
// the caller deletes it.
HFONT CreateMessageFontForDpi(UINT dpi, LONG weight = 0);

// The window of the toast shown now, or null.
HWND ToastWindow();
// The text of the last ShowToast, kept after the toast has closed.
const std::wstring& ToastText();
// The action text of the last ShowToast, likewise.
const std::wstring& ToastActionText();

struct ToastGeometry {
    RECT window{};  // screen coordinates
    RECT action{};  // client coordinates; empty without an action text
};

// Where a toast goes for measured text sizes (in pixels at that DPI).
ToastGeometry ComputeToastGeometry(const RECT& workArea, UINT dpi, SIZE textSize, SIZE actionSize, bool hasAction,
                                   int extraBottom);

// The hint's window, owned by the caller, or null when the text is empty or
// the window could not be made. With `centre` the hint is centred on x. It is
// kept inside the work area of the monitor nearest to (x, y).
HWND ShowHint(const std::wstring& text, int x, int y, bool centre);

// Where a hint of that text size (the longest line by all lines) goes.
RECT ComputeHintRect(const RECT& workArea, SIZE textSize, int x, int y, bool centre);

}  // namespace korv
