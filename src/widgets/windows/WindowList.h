// The running-windows list without any window call: which top-level window
// is listed, the order of the list, and the rows and change key built from
// it with the desktops. Pure.
#pragma once

#include "core/DesktopHelpers.h"
#include "fw/Win32.h"

#include <string>
#include <vector>

namespace korv {

struct TopWindow {
    HWND handle = nullptr;
    std::wstring title;
    std::wstring processPath;  // lower-cased; for the order only
    HICON icon = nullptr;      // not owned
    bool minimised = false;
    std::wstring desktopId;  // only in the all-desktops mode
};

// One display row: a desktop header (window -1) or a window of the list.
struct WindowListRow {
    int desktop = -1;  // -1 outside the grouped mode
    int window = -1;

    bool operator==(const WindowListRow&) const = default;
};

// What the enumeration learns of a window before it reads its title.
struct WindowFacts {
    bool visible = false;
    bool owned = false;
    bool toolWindow = false;
    int titleLength = 0;
    unsigned cloaked = 0;  // the DWM cloaked value
    std::wstring className;
    bool ownProcess = false;
};

// The shell cloaks the windows of the other desktops with this reason.
inline constexpr unsigned kCloakedByShell = 2;

// Whether the window is one a user switches between.
bool ListsWindow(const WindowFacts& facts, bool allDesktops);
// A cloaked window kept in the all-desktops mode stays only when it is known
// to be on another desktop.
bool KeepsCloakedWindow(unsigned cloaked, const std::wstring& desktopId, const std::wstring& currentId);
// Stable: by process path in code units, then by handle value; one program's
// windows stand together.
void SortTopWindows(std::vector<TopWindow>& windows);

struct WindowListModel {
    std::vector<WindowListRow> rows;
    std::vector<int> counts;  // windows per desktop; empty outside the grouped mode
    std::wstring key;         // changes whenever anything shown changes
};

// Drops the windows of desktops the list does not know (grouped mode with a
// list), then builds the rows, the counts and the change key.
WindowListModel BuildWindowList(std::vector<TopWindow>& windows, bool allDesktops,
                                const std::vector<VDesktop>& desktops, const std::wstring& currentId,
                                const std::wstring& collapsed, HWND foreground);

}  // namespace korv
