// Calls from the area into dialogs and runners that live elsewhere: the area
// settings dialog and the script runner. The area calls them through
// RunSettingsDialog and StartScript, which tests answer with a seam.
#pragma once

#include "area/AreaItem.h"
#include "core/config/AreaCfg.h"
#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <string>
#include <vector>

namespace korv {

// The settings dialog on a copy of the record; true on OK, the copy then
// holds the edited values. notesFolder is empty for kinds other than notes.
bool RunAreaSettingsDlg(AreaCfg& copy, HWND parent, const std::wstring& notesFolder);
// Starts a script item; the error text, empty when the script was started.
std::wstring RunScript(const AreaItem& item);
// One Markdown link per path; with two or more each line starts "- ".
std::wstring MarkdownLinkList(const std::vector<std::wstring>& paths);
// The system-information widget's tools in the system folder.
bool SystemToolExists(const std::wstring& program);
void OpenSystemTool(const std::wstring& program);

using AreaSettingsDialog = std::function<bool(AreaCfg& copy, HWND parent, const std::wstring& notesFolder)>;
using AreaSettingsSeam = fw::Seam<AreaSettingsDialog, struct AreaSettingsTag>;
using ScriptRunner = std::function<std::wstring(const AreaItem& item)>;
using ScriptRunSeam = fw::Seam<ScriptRunner, struct ScriptRunTag>;

bool RunSettingsDialog(AreaCfg& copy, HWND parent, const std::wstring& notesFolder);
std::wstring StartScript(const AreaItem& item);

}  // namespace korv
