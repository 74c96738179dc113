// Moves the old plain note text of a notes area into its note folder once, as
// the note "migriert", checks that it arrived and marks the area.
#pragma once

#include "core/config/AreaCfg.h"
#include "core/config/Config.h"

#include <string>

namespace korv {

enum MigrationResult {
    kMigrationMoved = 0,
    kMigrationEmpty = 1,
    kMigrationFailed = 2,   // tried again next time
    kMigrationSkipped = 3,  // not a notes area, or already migrated
};

struct MigrationCounts {
    int moved = 0;
    int empty = 0;
    int failed = 0;
};

constexpr wchar_t kMigratedNoteId[] = L"migriert";

// notesRoot: the data folder plus "\Notes".
int MigrateAreaNoteText(AreaCfg& area, const std::wstring& notesRoot);
bool EnsureAreaNoteTextMigrated(AreaCfg& area, const std::wstring& notesRoot);
// The active configuration's areas, then those of every stored one.
MigrationCounts MigrateAllNoteTexts(Config& config, const std::wstring& notesRoot);

}  // namespace korv
