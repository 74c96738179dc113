// Why desktop icons may seem to be missing: the causes the program can see,
// and the message that explains them. The check only explains.
#pragma once

#include "fw/Win32.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kCauseNoDesktopHost = 0;
constexpr int kCauseIconsHidden = 1;
constexpr int kCauseRolledUp = 2;

// The causes in the order they are explained.
std::vector<int> DesktopIconsFixActions(bool iconsHidden, int rolledUpCount, bool noDesktopHost);

// "Possible causes:" with one bullet per cause, or "No known cause was found."
std::wstring MissingIconsMessage(const std::vector<int>& causes, int rolledUpCount);

// Explorer's "HideIcons" is 1, or else the icon view of the desktop host
// exists and is not visible.
bool DesktopIconsHidden(HWND desktopHost);

}  // namespace korv
