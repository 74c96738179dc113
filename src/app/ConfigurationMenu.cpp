/*
 * Builds the menu from the stored profiles and numbers their items from kCmdConfigurationFirst by
 * index, so a command id leads back to its profile only while the list keeps its order.
 */
#include "app/ConfigurationMenu.h"

#include "app/AppMessages.h"
#include "core/Texts.h"

namespace korv {

std::wstring EscapeMenuText(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'&') out += L'&';
        out += c;
    }
    return out;
}

fw::PopupMenu BuildConfigurationMenu(const Config& config) {
    fw::PopupMenu menu;
    // The limit keeps the ids within their range: the last index, 31, gives 1300 + 31 = 1331,
    // which is kCmdConfigurationLast.
    for (size_t i = 0; i < config.profiles.size() && i < kMaxConfigurationItems; ++i) {
        const Profile& p = config.profiles[i];
        const UINT cmd = kCmdConfigurationFirst + static_cast<UINT>(i);
        menu.AddItem(cmd, EscapeMenuText(p.name));
        if (p.id == config.activeProfile) CheckMenuItem(menu.Get(), cmd, MF_BYCOMMAND | MF_CHECKED);
    }
    menu.AddSeparator();
    menu.AddItem(kCmdNewConfiguration, Tr(280));
    menu.AddItem(kCmdDuplicateConfiguration, Tr(281));
    menu.AddItem(kCmdRenameConfiguration, Tr(282));
    menu.AddItem(kCmdDeleteConfiguration, Tr(283));
    // Delete is greyed while fewer than two profiles exist, so this menu cannot remove the last
    // one.
    if (config.profiles.size() < 2) EnableMenuItem(menu.Get(), kCmdDeleteConfiguration, MF_BYCOMMAND | MF_GRAYED);
    menu.AddSeparator();
    menu.AddItem(kCmdOrganizeConfigurations, Tr(898));
    return menu;
}

std::wstring ConfigurationMenuTitle(const Config& config) {
    return std::wstring(Tr(279)) + L": " + EscapeMenuText(config.ActiveProfileName());
}

}  // namespace korv
