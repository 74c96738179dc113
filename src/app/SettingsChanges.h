// The settings dialog's values against the configuration: what the dialog
// starts from, and which of the main window's steps a result calls for.
#pragma once

#include "core/config/Config.h"
#include "dialogs/main/SettingsRecords.h"

namespace korv {

SettingsValues SettingsValuesFrom(const Config& config);

// Each flag: that value differs (texts exactly, booleans by value).
struct SettingsChanges {
    bool language = false;
    bool autostart = false;
    bool peekHotkey = false;
    bool searchHotkey = false;
    bool focusHotkey = false;
    bool snippetHotkey = false;
    bool noteHotkey = false;
    // The flag or the excluded programs: the expansion hook starts again.
    bool expansion = false;
    bool itemsHover = false;
};

SettingsChanges CompareSettings(const Config& config, const SettingsValues& values);

}  // namespace korv
