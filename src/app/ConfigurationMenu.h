// The configuration submenu of the display menu: one item per configuration
// (the active one checked), then new, duplicate, rename, delete and organise.
#pragma once

#include "core/config/Config.h"
#include "fw/PopupMenu.h"

#include <string>

namespace korv {

constexpr size_t kMaxConfigurationItems = 32;

// Every "&" doubled, so that a name shows literally in a menu instead of
// underlining the next letter.
std::wstring EscapeMenuText(const std::wstring& text);

fw::PopupMenu BuildConfigurationMenu(const Config& config);
// The submenu's own item text: "Configuration: " and the active name.
std::wstring ConfigurationMenuTitle(const Config& config);

}  // namespace korv
