// One entry of the program-entry index and one place the index scans.
#pragma once

#include <string>

namespace korv {

struct FoundEntry {
    std::wstring name;    // shortcut files without their extension
    std::wstring path;    // the file or folder, or "shell:AppsFolder\" + parsing name
    std::wstring source;  // "Desktop" or "Start menu" in the language of the build
    bool isLinkFile = false;
    bool isFolder = false;
    // Put into an area as a shortcut or copy of its own, not as a reference.
    bool alwaysCopy = false;
    std::wstring shellTarget;  // the apps-folder path, empty for files
    std::wstring searchText;   // the name in lower case, filled by de-duplication
};

struct EntryRoot {
    std::wstring folder;  // empty when its known folder could not be resolved
    std::wstring source;
    bool shortcutsOnly = false;  // folders and other files give no entries
    bool recurse = false;
    bool alwaysCopy = false;
};

}  // namespace korv
