// What the main window hands to every rules dialog: its configuration, its
// rules engine and three callbacks. A plain value; each dialog keeps its own
// copy. The pointers are not owned: the main window and its engine outlive
// every modal dialog.
#pragma once

#include "core/config/Config.h"
#include "rules/RuleHost.h"

#include <functional>
#include <string>

namespace korv {

struct RuleUiEnv {
    Config* config = nullptr;
    RuleHost* host = nullptr;
    // Writes "config.json" and lets the engine re-read its part.
    std::function<void()> save;
    // Every area window takes its record again, then the same save.
    std::function<void()> refresh;
    std::function<void(std::wstring label, std::function<void()> restore)> pushUndo;

    // A dialog opens only over both.
    bool IsUsable() const { return config && host; }
};

}  // namespace korv
