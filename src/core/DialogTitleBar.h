// The title bar of a themed top-level dialog: dark or light, round corners and
// the palette's caption colours, set through the desktop window manager.
#pragma once

#include "fw/Win32.h"

#include "core/DialogPalette.h"

namespace korv {

// Attributes that the toolchain's dwmapi.h does not name.
constexpr DWORD kDwmUseImmersiveDarkModeBefore20H1 = 19;
constexpr DWORD kDwmUseImmersiveDarkMode = 20;
constexpr DWORD kDwmWindowCornerPreference = 33;
constexpr DWORD kDwmBorderColor = 34;
constexpr DWORD kDwmCaptionColor = 35;
constexpr DWORD kDwmTextColor = 36;
constexpr DWORD kDwmCornerRound = 2;

using DwmAttributeSetter = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Failures leave the system title bar; only the dark-mode attribute is retried
// under its older number.
void SetTitleBarAttributes(HWND window, const DialogPalette& palette, DwmAttributeSetter set);

}  // namespace korv
