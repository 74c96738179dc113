// The checks of the five shortcut fields of the settings dialog, in field
// order: peek, search, focus next area, snippet popup, quick note. Fields are
// compared as parsed combinations, so "alt+ctrl+F" meets "ctrl+alt+f".
#pragma once

#include <array>
#include <optional>
#include <string>

namespace korv {

constexpr size_t kShortcutFieldCount = 5;

struct ShortcutRefusal {
    size_t field = 0;  // index of the refused field
    int textId = 0;    // the UI text that says why
};

// The texts trimmed already. Peek must be a combination (Win+Space too); the
// others may be empty (off), are never Win+Space and differ from every
// earlier field that is in use.
std::optional<ShortcutRefusal> CheckShortcuts(const std::array<std::wstring, kShortcutFieldCount>& texts);

}  // namespace korv
