/*
 * Sends the settings dialog and script starts to the current seam if one is set, and otherwise to
 * the real function, with the arguments unchanged.
 */
#include "area/AreaHandOffs.h"

namespace korv {

bool RunSettingsDialog(AreaCfg& copy, HWND parent, const std::wstring& notesFolder) {
    const AreaSettingsDialog& seam = AreaSettingsSeam::Current();
    return seam ? seam(copy, parent, notesFolder) : RunAreaSettingsDlg(copy, parent, notesFolder);
}

std::wstring StartScript(const AreaItem& item) {
    const ScriptRunner& seam = ScriptRunSeam::Current();
    return seam ? seam(item) : RunScript(item);
}

}  // namespace korv
