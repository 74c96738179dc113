/*
 * Each area's old text is put into a note store under a fixed note id, read back through a second
 * store and compared before the area is marked. A failure leaves the mark unset, so a repeated
 * call tries again. The mark is set only in the AreaCfg passed in, and the old text stays there
 * too; writing the configuration is left to the caller.
 */
#include "notes/store/NoteMigration.h"

#include "notes/store/NoteStore.h"

namespace korv {

int MigrateAreaNoteText(AreaCfg& area, const std::wstring& notesRoot) {
    if (area.kind != L"notes" || area.noteMigrated) return kMigrationSkipped;
    if (area.noteText.empty()) {
        area.noteMigrated = true;
        return kMigrationEmpty;
    }
    // The id becomes a folder name below, so it is checked before the path is built.
    if (!IsValidNoteId(area.id)) return kMigrationFailed;
    const std::wstring folder = notesRoot + L"\\" + area.id;
    {
        NoteStore store;
        if (!store.Open(folder)) return kMigrationFailed;
        // An earlier run may have saved it without the mark being stored.
        if (!store.Get(kMigratedNoteId)) {
            Note note;
            note.id = kMigratedNoteId;
            note.body = area.noteText;
            note.title = NoteDisplayTitle(note, 60);
            if (store.Put(note, false) != NoteStore::kSaved) return kMigrationFailed;
        }
    }
    // Opened anew after the first store is gone, so the comparison does not use the object that
    // did the saving.
    NoteStore check;
    if (!check.Open(folder)) return kMigrationFailed;
    const auto stored = check.Get(kMigratedNoteId);
    // The save folds every line end to LF, a lone CR too.
    if (!stored || stored->body != NormalizeNewlines(area.noteText)) return kMigrationFailed;
    area.noteMigrated = true;
    return kMigrationMoved;
}

bool EnsureAreaNoteTextMigrated(AreaCfg& area, const std::wstring& notesRoot) {
    const int result = MigrateAreaNoteText(area, notesRoot);
    if (result == kMigrationMoved || result == kMigrationEmpty) return true;
    // Skipped also covers areas of another kind, which must give false, so kind and mark are asked
    // again.
    return result == kMigrationSkipped && area.kind == L"notes" && area.noteMigrated;
}

MigrationCounts MigrateAllNoteTexts(Config& config, const std::wstring& notesRoot) {
    MigrationCounts counts;
    // Skipped areas are not counted.
    auto count = [&](AreaCfg& area) {
        switch (MigrateAreaNoteText(area, notesRoot)) {
            case kMigrationMoved:
                ++counts.moved;
                break;
            case kMigrationEmpty:
                ++counts.empty;
                break;
            case kMigrationFailed:
                ++counts.failed;
                break;
            default:
                break;
        }
    };
    for (AreaCfg& area : config.areas)
        count(area);
    for (Profile& profile : config.profiles)
        for (AreaCfg& area : profile.areas)
            count(area);
    return counts;
}

}  // namespace korv
