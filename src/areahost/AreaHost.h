// What an area window needs of the program, handed to it at creation: the
// calls into the main window, the way to the desktop host, the data folders
// and the runners of dialogs and tools that live above the area. An empty
// runner does nothing (false, an empty text); an empty folder is not used.
#pragma once

#include "areahost/AreaCallbacks.h"
#include "areahost/DesktopPort.h"
#include "core/config/AreaCfg.h"
#include "fw/Win32.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korv {

class Widget;
class WidgetHost;

// Where the record of a new area window comes from: the configuration, whose
// height grows to show the area's content, or a frame the user has just
// drawn, which is kept unless it is below the kind's minimum size. Either way
// the record then holds the size the window has.
enum class AreaOrigin { kStored, kDrawn };

struct AreaHost {
    AreaCallbacks callbacks;
    DesktopPort desktop;
    // Where dropped objects without a path and virtual files become files.
    std::wstring linksFolder;
    // The notes areas keep their notes in sub-folders of it, named by area id.
    std::wstring notesFolder;

    // The area settings dialog on a copy of the record; true on OK, the copy
    // then holds the edited values. kindFolder: a notes area's notes folder,
    // a mirror area's state folder, empty for other kinds.
    std::function<bool(AreaCfg& copy, HWND parent, const std::wstring& kindFolder)> runSettingsDialog;
    // The countdown's set-time dialog on a copy of the record; true on OK.
    std::function<bool(AreaCfg& copy, HWND parent)> runCountdownTimeDialog;
    // Starts a script file (a question it asks is owned by parent); the error
    // text, empty when the script was started or the user declined. Without
    // it, opening a script item reports that it could not be started.
    std::function<std::wstring(const std::wstring& path, HWND parent)> runScript;
    // One Markdown link per path; with two or more each line starts "- ".
    std::function<std::wstring(const std::vector<std::wstring>& paths)> markdownLinkList;
    // Opens the help file (F1).
    std::function<void()> openHelp;
    // True once the program is on its way out: a widget that stops then asks nothing.
    std::function<bool()> programEnding;
    // The widget of a kind; when empty or null, the widget library's own.
    std::function<std::unique_ptr<Widget>(const std::wstring& kind, WidgetHost& host)> makeWidget;
};

}  // namespace korv
