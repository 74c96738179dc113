// What the settings dialog edits and what it can ask the main window to do:
// the general settings as plain values, and the data actions as callbacks.
#pragma once

#include <functional>
#include <string>

namespace korv {

struct SettingsValues {
    std::wstring language = L"de";  // "de" or "en"
    std::wstring peekHotkey;        // never empty after OK
    std::wstring searchHotkey;      // empty: off
    std::wstring focusHotkey;       // empty: off
    std::wstring snippetHotkey;     // empty: off
    std::wstring noteHotkey;        // empty: off
    bool snippetExpand = false;
    std::wstring snippetExpandExclude;  // program file names, one per "\n"
    std::wstring defaultLayout = L"standard";
    bool autostart = false;
    bool itemsHover = true;  // files-and-folders areas revealed under the mouse
};

// An empty function is skipped. The first five run while the dialog is open,
// the next four after it has closed with OK.
struct SettingsActions {
    std::function<void(const std::wstring& layoutId)> applyLayoutToAll;
    std::function<void()> saveArrangement;
    std::function<void()> loadArrangement;
    std::function<void()> checkMissingIcons;
    std::function<void()> openLog;
    std::function<void()> resetEverything;
    std::function<void()> restoreStarterLayout;
    std::function<void()> runSetupWizard;
    std::function<void()> restart;
    std::wstring dataFolder;
    std::wstring versionText;
};

}  // namespace korv
