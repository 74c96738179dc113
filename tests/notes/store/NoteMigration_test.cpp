/*
 * Exercises the move of an area's old noteText into a note file in a folder named after the area
 * id. The tests build an AreaCfg in memory, run the migration against a temporary root, then
 * compare the result code, the noteMigrated mark and what lies on disk. The mark links successive
 * runs: a successful or empty migration sets it, and a later run then leaves the area alone, while
 * a failed one stays unmarked and is tried again.
 */
#include "notes/store/NoteMigration.h"

#include "notes/store/NoteStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using korv::AreaCfg;
using korv::Note;
using korv::NoteStore;
using korvtest::ReadBytes;
using korvtest::TempDir;

namespace {

AreaCfg Area(const std::wstring& id, const std::wstring& kind, const std::wstring& text) {
    AreaCfg a;
    a.id = id;
    a.kind = kind;
    a.noteText = text;
    return a;
}

// Opens a new store on each call, so the note comes from the files on disk and not from state left
// by the migration. A folder that does not open gives nullopt, which the caller sees as a missing
// note.
std::optional<Note> Migrated(const std::wstring& folder) {
    NoteStore store;
    if (!store.Open(folder)) return std::nullopt;
    return store.Get(korv::kMigratedNoteId);
}

}  // namespace

TEST(NoteMigration, MovesTheTextOnceAndMarksTheArea) {
    TempDir dir;
    const std::wstring root = dir / L"Notes";
    AreaCfg area = Area(L"area1", L"notes", L"Einkauf\r\nMilch");
    EXPECT_EQ(korv::MigrateAreaNoteText(area, root), korv::kMigrationMoved);
    EXPECT_TRUE(area.noteMigrated);
    EXPECT_EQ(area.noteText, L"Einkauf\r\nMilch");  // left in the record
    const auto note = Migrated(root + L"\\area1");
    ASSERT_TRUE(note);
    // The first line becomes the title and also stays in the body, whose CRLF is folded to LF.
    EXPECT_EQ(note->title, L"Einkauf");
    EXPECT_EQ(note->body, L"Einkauf\nMilch");

    const std::string file = ReadBytes(root + L"\\area1\\migriert.md");
    // The mark set by the first run makes this one a skip. Ensure still returns true, because it
    // reports whether the text is migrated and not whether this call moved it.
    EXPECT_EQ(korv::MigrateAreaNoteText(area, root), korv::kMigrationSkipped);
    EXPECT_EQ(ReadBytes(root + L"\\area1\\migriert.md"), file);
    EXPECT_TRUE(korv::EnsureAreaNoteTextMigrated(area, root));
}

TEST(NoteMigration, Cases) {
    struct Case {
        const char* what;
        AreaCfg area;
        int expected;
        bool marked;
        bool ensured;
    };
    // Empty text has nothing to lose, so it is marked without a move. A clock area is skipped like
    // a marked one but stays unmarked, so Skipped alone does not mean migrated.
    Case cases[] = {
        {"empty text", Area(L"e1", L"notes", L""), korv::kMigrationEmpty, true, true},
        {"blank in id", Area(L"a b", L"notes", L"x"), korv::kMigrationFailed, false, false},
        {"empty id", Area(L"", L"notes", L"x"), korv::kMigrationFailed, false, false},
        {"clock area", Area(L"c1", L"clock", L"x"), korv::kMigrationSkipped, false, false},
        {"lone CR", Area(L"cr", L"notes", L"eins\rzwei\r\ndrei"), korv::kMigrationMoved, true, true},
        {"heading", Area(L"h1", L"notes", L"\n## Plan\nx"), korv::kMigrationMoved, true, true},
    };
    for (Case& c : cases) {
        TempDir dir;
        // Taken before the first call, so Ensure starts from an unmarked area. For the moved cases
        // it then meets the file written by that first call and must accept it as its own text.
        AreaCfg copy = c.area;
        EXPECT_EQ(korv::MigrateAreaNoteText(c.area, dir.Path()), c.expected) << c.what;
        EXPECT_EQ(c.area.noteMigrated, c.marked) << c.what;
        EXPECT_EQ(korv::EnsureAreaNoteTextMigrated(copy, dir.Path()), c.ensured) << c.what;
        // Failures are tried again: the result stays the same.
        if (c.expected == korv::kMigrationFailed) {
            EXPECT_EQ(korv::MigrateAreaNoteText(c.area, dir.Path()), c.expected);
        }
    }
    TempDir dir;
    // The mark alone is not enough: Ensure also looks at the kind of the area.
    AreaCfg marked = Area(L"m1", L"clock", L"");
    marked.noteMigrated = true;
    EXPECT_FALSE(korv::EnsureAreaNoteTextMigrated(marked, dir.Path()));
}

// A lone CR becomes LF when saved; the check compares with the same folding,
// so the text is not tried again at every start.
TEST(NoteMigration, LoneCrVerifies) {
    TempDir dir;
    AreaCfg area = Area(L"cr", L"notes", L"eins\rzwei");
    EXPECT_EQ(korv::MigrateAreaNoteText(area, dir.Path()), korv::kMigrationMoved);
    EXPECT_EQ(Migrated(dir / L"cr")->body, L"eins\nzwei");
}

TEST(NoteMigration, ExistingDifferentNoteIsNotTouched) {
    TempDir dir;
    const std::wstring folder = dir / L"area1";
    {
        // The block ends the store before the file is read as bytes and the migration works on the
        // same folder.
        NoteStore store;
        ASSERT_TRUE(store.Open(folder));
        Note n;
        n.id = korv::kMigratedNoteId;
        n.body = L"anders";
        ASSERT_EQ(store.Put(n, false), NoteStore::kSaved);
    }
    const std::string before = ReadBytes(folder + L"\\migriert.md");
    AreaCfg area = Area(L"area1", L"notes", L"alt");
    // "alt" differs from the stored "anders", so the migration gives up instead of overwriting,
    // and the area keeps its text for another try.
    EXPECT_EQ(korv::MigrateAreaNoteText(area, dir.Path()), korv::kMigrationFailed);
    EXPECT_FALSE(area.noteMigrated);
    EXPECT_EQ(ReadBytes(folder + L"\\migriert.md"), before);

    // The same text saved by an earlier run without the mark only needs the check.
    AreaCfg again = Area(L"area1", L"notes", L"anders");
    // Moved here means that the stored note matches the text; the file's bytes stay as they were.
    EXPECT_EQ(korv::MigrateAreaNoteText(again, dir.Path()), korv::kMigrationMoved);
    EXPECT_EQ(ReadBytes(folder + L"\\migriert.md"), before);
}

TEST(NoteMigration, UnusableFolderFails) {
    TempDir dir;
    // A plain file takes the path of the area's folder, so the folder cannot be created.
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"area1", "a file where the folder would be"));
    AreaCfg area = Area(L"area1", L"notes", L"x");
    EXPECT_EQ(korv::MigrateAreaNoteText(area, dir.Path()), korv::kMigrationFailed);
    EXPECT_FALSE(area.noteMigrated);
}

TEST(NoteMigration, AllAreasOfEveryConfigurationWithCounts) {
    TempDir dir;
    korv::Config config;
    config.areas = {Area(L"n1", L"notes", L"eins"), Area(L"n2", L"notes", L""), Area(L"x y", L"notes", L"z"),
                    Area(L"c1", L"clock", L"uhr")};
    korv::Profile other;
    other.id = L"p2";
    other.areas = {Area(L"n3", L"notes", L"drei"), Area(L"n4", L"notes", L"")};
    other.areas[1].noteMigrated = true;
    config.profiles = {korv::Profile{}, other};
    // n1 and n3 are moved, n2 is empty and the blank in "x y" fails. The clock area and the
    // already marked n4 appear in none of the counts.
    const korv::MigrationCounts counts = korv::MigrateAllNoteTexts(config, dir.Path());
    EXPECT_EQ(counts.moved, 2);
    EXPECT_EQ(counts.empty, 1);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_TRUE(config.areas[0].noteMigrated);
    EXPECT_TRUE(config.areas[1].noteMigrated);
    EXPECT_FALSE(config.areas[2].noteMigrated);
    EXPECT_FALSE(config.areas[3].noteMigrated);
    EXPECT_TRUE(config.profiles[1].areas[0].noteMigrated);
    EXPECT_EQ(Migrated(dir / L"n3")->body, L"drei");

    // Marked areas drop out of the second run; "x y" is unmarked and fails again.
    const korv::MigrationCounts again = korv::MigrateAllNoteTexts(config, dir.Path());
    EXPECT_EQ(again.moved + again.empty, 0);
    EXPECT_EQ(again.failed, 1);
}
