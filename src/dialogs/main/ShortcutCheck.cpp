/*
 * Walks the fields in order and stops at the first refusal, so one call reports a single problem;
 * nullopt means that the five fields passed.
 */
#include "dialogs/main/ShortcutCheck.h"

#include "core/Hotkey.h"

namespace korv {

namespace {

// Per field: the text for an invalid entry, the text for a taken one.
struct FieldTexts {
    int invalid;
    int taken;
};

// The peek field has no taken text: the duplicate loop runs over j < i, so for field 0 it never
// starts.
constexpr FieldTexts kFieldTexts[kShortcutFieldCount] = {{44, 0}, {576, 577}, {585, 586}, {400, 401}, {1223, 1224}};

bool Same(const Hotkey& a, const Hotkey& b) { return a.modifiers == b.modifiers && a.key == b.key; }

}  // namespace

std::optional<ShortcutRefusal> CheckShortcuts(const std::array<std::wstring, kShortcutFieldCount>& texts) {
    std::array<std::optional<Hotkey>, kShortcutFieldCount> parsed;
    for (size_t i = 0; i < kShortcutFieldCount; ++i) {
        const bool optional = i > 0;
        if (optional && texts[i].empty()) continue;
        Hotkey h;
        if (!ParseHotkey(texts[i], h) || (optional && IsWinSpaceHotkey(h)))
            return ShortcutRefusal{i, kFieldTexts[i].invalid};
        // An optional field left empty has no parsed value, so two switched-off fields do not
        // count as duplicates.
        for (size_t j = 0; j < i; ++j)
            if (parsed[j] && Same(*parsed[j], h)) return ShortcutRefusal{i, kFieldTexts[i].taken};
        parsed[i] = h;
    }
    return std::nullopt;
}

}  // namespace korv
