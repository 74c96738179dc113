// Pure helpers shared by the desktop host, the main window and the desktop and
// window widgets: virtual-desktop lists and their texts, per-desktop rows, line
// lists kept as text, and the geometry that keeps areas on screen and finds
// areas stacked under one another. Monitor data comes in as parameters.
#pragma once

#include "fw/Win32.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxVirtualDesktops = 64;

struct VDesktop {
    std::wstring id;    // 32 lower-case hex digits: the GUID's 16 bytes in memory order
    std::wstring name;  // may be empty

    bool operator==(const VDesktop&) const = default;
};

// What embedding a window into the desktop host achieved. A window that was
// reparented is embedded even when its alpha could not be set: it must never be
// handled as a free window then.
struct DesktopAttach {
    bool embedded = false;
    bool alphaSet = false;
};

// One row of the desktops widget: a header (item -1) or an item of a desktop.
struct DesktopRow {
    int desktop = 0;
    int item = -1;

    bool operator==(const DesktopRow&) const = default;
};

std::wstring HexOfBytes(const uint8_t* bytes, size_t count);
// The registry's upper-case "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" of 16 bytes.
std::wstring GuidText(const uint8_t* bytes16);
// Empty unless the text is exactly 32 hex digits.
std::wstring GuidTextFromHex(const std::wstring& hex);
// Records of 16 bytes, at most 64; `nameOf` (GUID text -> name) may be empty.
std::vector<VDesktop> ParseVirtualDesktopIds(const uint8_t* bytes, size_t length,
                                             const std::function<std::wstring(const std::wstring&)>& nameOf);
// The trimmed name, or "Desktop n" (n = position + 1) when it is blank.
std::wstring DesktopDisplayName(const VDesktop& desktop, int position);
// Equal exactly when ids, names and order agree.
std::wstring DesktopListSignature(const std::vector<VDesktop>& desktops, const std::wstring& prefix);
int DesktopOffset(int from, int to, int count);
// -1 for an empty id or none; exact match.
int FindDesktopIndex(const std::vector<VDesktop>& desktops, const std::wstring& id);
// Invalid positions count for the fallback when it is valid, else not at all.
std::vector<int> CountPerDesktop(int count, const std::vector<int>& assignment, int fallback);
std::vector<DesktopRow> BuildDesktopRows(int count, const std::vector<int>& assignment, int fallback,
                                         const std::vector<bool>& collapsed);

// Texts of "\n"-separated lines.
bool TextHasLine(const std::wstring& text, const std::wstring& line);
// Removes every copy of the line, or appends it when absent; empty lines go.
std::wstring ToggleLine(const std::wstring& text, const std::wstring& line);

// Whether enough of the area's title strip lies on one of the rectangles (true
// for an empty list).
bool IsTitleStripVisible(const RECT& r, const std::vector<RECT>& areas);
// r moved (and shrunk only when larger) into areas[min(position, last)] unless
// its title strip is visible already.
RECT FitRectIntoWorkArea(const RECT& r, const std::vector<RECT>& areas, size_t position);
// r brought onto the work area of the monitor it overlaps most (the primary's
// when none) unless its title strip is visible already.
RECT ClampRectToWorkAreas(const RECT& r, const std::vector<RECT>& monitors, const std::vector<RECT>& workAreas,
                          size_t primary);
// The areas docked below rects[position], directly or through others, in the
// order reached.
std::vector<size_t> CollectStackBelow(const std::vector<RECT>& rects, size_t position, int tolerance);
// The top of the stack that rects[position] hangs in.
size_t FindStackTop(const std::vector<RECT>& rects, size_t position, int tolerance);

}  // namespace korv
