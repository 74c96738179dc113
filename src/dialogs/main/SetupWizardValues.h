// What the setup wizard asks on the first run.
#pragma once

#include <string>

namespace korv {

struct SetupWizardValues {
    std::wstring language = L"de";  // "de" or "en"
    bool autostart = true;
    std::wstring peekHotkey = L"ctrl+alt+space";
    bool downloadsView = false;  // a folder view of the Downloads folder
};

}  // namespace korv
