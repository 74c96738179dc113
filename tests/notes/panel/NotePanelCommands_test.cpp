/*
 * Drives the note panel through its context menu, the Delete key and its public methods, and
 * checks the result in the note files, the list rows, the open note and the recorded message
 * boxes. A test sets the answers to menus and dialogs first and then runs the command, so no step
 * waits for a user. Callbacks and dialog hooks are lambdas that record what the panel hands out.
 * Files are made read-only to force a failed save or delete, and become writable again before the
 * checks. A note changed through the store and not the panel needs RebuildRows before the list
 * shows it.
 */
#include "NotePanelFixture.h"

#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/WindowText.h"
#include "notes/panel/NoteColors.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/UiLanguage.h"

using korv::CNotePanel;
using korv::Note;
using korvtest::MakeNote;
using korvtest::StoreNote;

namespace {

// The messages are sent, not posted, so the field has handled the text when this returns. The
// characters land at the caret, which is why "Z" gives "Zfirst body" in a note just opened.
void Type(HWND field, const std::wstring& text) {
    for (wchar_t c : text)
        SendMessageW(field, WM_CHAR, c, 1);
}

class NotePanelCommands : public korvtest::NotePanelFixture {
protected:
    // The note as its file on disk holds it now.
    std::optional<Note> OnDisk(const std::wstring& areaFolder, const std::wstring& id) {
        // An unreadable file gives an empty optional. Tests that use the result with -> rely on
        // the file being there.
        std::wstring text;
        if (!korv::ReadUtf8File(areaFolder + L"\\" + id + L".md", text)) return std::nullopt;
        return korv::NoteFrontMatter::Read(text, id, 0);
    }
    std::optional<Note> OnDisk(const std::wstring& id) { return OnDisk(folder, id); }
    int RowOf(const std::wstring& id) const { return panel.FindRow(id); }
    // The answer has to be queued before the menu opens, because the command has run by the time
    // ShowNoteMenu returns. The row is looked up anew on each call, as pinning or sorting moves
    // notes.
    void Choose(UINT command, const std::wstring& id) {
        Answer(command);
        panel.ShowNoteMenu(POINT{10, 10}, RowOf(id));
    }

    // Box texts and the "Copy of" title are compared in English, so the language is fixed before
    // the test body runs.
    korvtest::UiLanguage english{L"en"};
};

// An id has twelve characters and is also the file name without ".md".
const wchar_t kAlpha[] = L"aaaaaaaaaaaa";
const wchar_t kBeta[] = L"bbbbbbbbbbbb";

}  // namespace

TEST(NoteColors, NamesAndValuesInMenuOrder) {
    const std::vector<std::wstring> names = {L"yellow", L"green", L"blue", L"pink", L"orange", L"purple", L"gray"};
    EXPECT_EQ(korv::NoteColorNames(), names);
    // Equal addresses show that both calls return the same list object and not a copy each.
    EXPECT_EQ(&korv::NoteColorNames(), &korv::NoteColorNames());
    // A name matches only exactly: other case, a trailing space, another spelling and the empty
    // name all give 0.
    const struct {
        const wchar_t* name;
        unsigned value;
    } cases[] = {{L"yellow", 0xEBBE28}, {L"green", 0x5AB96E},  {L"blue", 0x5096E6},
                 {L"pink", 0xEB6EA0},   {L"orange", 0xF08C3C}, {L"purple", 0xA06EDC},
                 {L"gray", 0x8C96A0},   {L"Blue", 0},          {L"", 0},
                 {L"grey", 0},          {L"blue ", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(korv::NoteColorValue(c.name), c.value) << c.name;
}

TEST_F(NotePanelCommands, TrashSavesTheOpenNoteFirstAndTheUndoBringsTheEditsBack) {
    std::vector<std::pair<std::wstring, std::wstring>> trashed;
    panel.callbacks.OnNoteTrashed = [&](const std::wstring& id, const std::wstring& title) {
        trashed.emplace_back(id, title);
    };
    ASSERT_TRUE(Create());
    ASSERT_EQ(panel.OpenNoteRecord().id, kAlpha);
    // The typed letter is only in the editor so far. Trashing has to save it first, or the file in
    // the trash would hold the old body.
    Type(panel.Field(CNotePanel::kEditorId), L"Z");
    ASSERT_TRUE(panel.Dirty());
    Choose(5, kAlpha);
    // The body and the trash time are read from the same file, so both the edit and the trashing
    // have reached the disk.
    const std::optional<Note> inTrash = OnDisk(kAlpha);
    ASSERT_TRUE(inTrash);
    EXPECT_GT(inTrash->deleted, 0);
    EXPECT_EQ(inTrash->body, L"Zfirst body");
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(trashed[0], std::make_pair(std::wstring(kAlpha), std::wstring(L"Alpha")));
    // The next row opens.
    EXPECT_EQ(panel.OpenNoteRecord().id, kBeta);
    EXPECT_FALSE(panel.Dirty());

    // Restoring also opens the note again, although Beta was open, and sets its trash time back to
    // 0.
    ASSERT_TRUE(panel.RestoreFromTrash(kAlpha));
    EXPECT_EQ(panel.OpenNoteRecord().id, kAlpha);
    EXPECT_EQ(panel.GetEditorText(), L"Zfirst body");
    EXPECT_EQ(OnDisk(kAlpha)->deleted, 0);
}

TEST_F(NotePanelCommands, TrashTrashesNothingWhenTheSaveFails) {
    int trashed = 0;
    panel.callbacks.OnNoteTrashed = [&](const std::wstring&, const std::wstring&) { ++trashed; };
    ASSERT_TRUE(Create());
    Type(panel.Field(CNotePanel::kEditorId), L"Z");
    // Saving the edit fails on a read-only file. The attribute is removed before the checks, so a
    // failed assertion cannot leave the file locked for the cleanup.
    ASSERT_TRUE(SetFileAttributesW(NotePath(kAlpha).c_str(), FILE_ATTRIBUTE_READONLY));
    panel.TrashNote(kAlpha);
    SetFileAttributesW(NotePath(kAlpha).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(trashed, 0);
    // Neither the store nor the file may count the note as trashed when its edit could not be
    // saved.
    EXPECT_TRUE(panel.Store().List(true).empty());
    EXPECT_EQ(OnDisk(kAlpha)->deleted, 0);
    ASSERT_TRUE(panel.NoteOpen());
    EXPECT_EQ(panel.OpenNoteRecord().id, kAlpha);
    // The note stays dirty with its text in the editor, so the edit is not lost.
    EXPECT_TRUE(panel.Dirty());
    EXPECT_EQ(panel.GetEditorText(), L"Zfirst body");
}

TEST_F(NotePanelCommands, TrashOfAnotherNoteAndOfTheOnlyNote) {
    ASSERT_TRUE(Create());
    // Beta is not open, so trashing it leaves Alpha in the editor.
    Choose(5, kBeta);
    EXPECT_GT(OnDisk(kBeta)->deleted, 0);
    EXPECT_EQ(panel.OpenNoteRecord().id, kAlpha);
    // Taken after the first trashing, so only the Delete key can raise the counter past it.
    const int before = stateChanges;
    // The Delete key of the list trashes the open note.
    SendMessageW(panel.Hwnd(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_GT(OnDisk(kAlpha)->deleted, 0);
    // With Alpha gone no row is left to open, so the panel has no open note and hides the editor.
    EXPECT_FALSE(panel.NoteOpen());
    EXPECT_TRUE(panel.List().Visible().empty());
    EXPECT_GT(stateChanges, before);
    EXPECT_FALSE(panel.Layout().editorVisible);
}

TEST_F(NotePanelCommands, DeleteForeverAsksAndDeletesTheNoteWithItsVersions) {
    ASSERT_TRUE(Create());
    korv::NoteHistory history;
    // This is a second history object on the folder where the panel keeps its versions. Another
    // folder name would leave the panel nothing to delete.
    history.Configure(folder + L"\\Verlauf", 20, 0);
    ASSERT_TRUE(history.Save(*OnDisk(kBeta), 1000, true));
    // The path is worked out from the note record, so it has to be taken while the note file still
    // exists.
    const std::wstring versions = history.FolderOf(*OnDisk(kBeta));
    ASSERT_TRUE(korv::PathExists(versions));
    panel.TrashNote(kBeta);
    panel.SetTrashView(true);
    // The menu calls below use row 0, which is Beta only if it is the single trash row.
    ASSERT_EQ(panel.List().Visible().size(), 1u);

    boxAnswer = IDNO;
    // Numbers depend on the view: in the trash view 2 deletes for good, while in the normal view
    // it edits the title.
    Answer(2);
    panel.ShowNoteMenu(POINT{10, 10}, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Delete note \"Beta\" permanently? This cannot be undone.");
    // The second button is the default, so pressing Enter at once answers No.
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_TRUE(korv::PathExists(NotePath(kBeta)));

    boxAnswer = IDYES;
    // The Delete key in the trash view deletes the selected trash note.
    panel.ShowNoteMenu(POINT{10, 10}, 0);
    SendMessageW(panel.Hwnd(), WM_KEYDOWN, VK_DELETE, 0);
    // One box came from the menu command and one from the key. Opening the menu the second time
    // only selected the row, which the key then acted on.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(korv::PathExists(NotePath(kBeta)));
    EXPECT_FALSE(korv::PathExists(versions));
    EXPECT_TRUE(panel.List().Visible().empty());
    EXPECT_TRUE(panel.SelectedTrashId().empty());
}

TEST_F(NotePanelCommands, EmptyTrashAsksWithTheCountAndKeepsWhatCannotBeDeleted) {
    ASSERT_TRUE(Create());
    // An empty trash has nothing to confirm, so no question appears.
    panel.EmptyTrash();
    EXPECT_TRUE(boxes.empty());
    panel.TrashNote(kAlpha);
    panel.TrashNote(kBeta);
    panel.SetTrashView(true);
    boxAnswer = IDNO;
    // In the trash view 3 empties the trash. Row -1 opens the menu beside the rows, so the command
    // does not need a note.
    Answer(3);
    panel.ShowNoteMenu(POINT{10, 10}, -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Empty the trash? 2 note(s) will be deleted permanently and cannot be restored.");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_EQ(panel.List().TrashRows().size(), 2u);

    boxAnswer = IDYES;
    // Beta's file cannot be deleted while it is read-only, and Alpha's can. One failure must not
    // stop the other deletion or drop Beta from the list.
    ASSERT_TRUE(SetFileAttributesW(NotePath(kBeta).c_str(), FILE_ATTRIBUTE_READONLY));
    panel.EmptyTrash();
    SetFileAttributesW(NotePath(kBeta).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(korv::PathExists(NotePath(kAlpha)));
    EXPECT_TRUE(korv::PathExists(NotePath(kBeta)));
    ASSERT_EQ(panel.List().TrashRows().size(), 1u);
    EXPECT_EQ(panel.List().TrashRows()[0].note.id, kBeta);
    // One question for each of the two runs: the file that stayed is not reported in a box of its
    // own.
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(NotePanelCommands, EnteringTheTrashPurgesByTrashDays) {
    // With 30 days a note trashed 31 days ago is purged. With 0 nothing is purged, however old it
    // is.
    for (int days : {30, 0}) {
        SCOPED_TRACE(days);
        panel.Destroy();
        // The first pass deletes Beta's file, so the second needs it written again before the
        // panel is created.
        StoreNote(folder, MakeNote(kBeta, L"Beta", L"second body", 1000));
        korv::NotePanelOptions o;
        o.noteTrashDays = days;
        ASSERT_TRUE(Create(o));
        // The time lies 31 * 86400 = 2678400 seconds back, one day past the limit of 30. The call
        // goes to the store, which takes the time as an argument and returns 0 on success.
        ASSERT_EQ(panel.Store().Trash(kBeta, korv::NoteNow() - 31 * 86400), 0);
        panel.RebuildRows();
        const int before = stateChanges;
        panel.SetTrashView(true);
        EXPECT_TRUE(panel.TrashView());
        EXPECT_GT(stateChanges, before);
        EXPECT_EQ(korv::PathExists(NotePath(kBeta)), days == 0);
        EXPECT_EQ(panel.List().Visible().size(), days == 0 ? 1u : 0u);
        panel.SetTrashView(false);
        EXPECT_FALSE(panel.TrashView());
    }
}

TEST_F(NotePanelCommands, PinArchiveAndColourThroughTheMenu) {
    ASSERT_TRUE(Create());
    // Command 4 toggles: the first call pins Beta and moves it to the top, the second unpins it.
    Choose(4, kBeta);
    EXPECT_TRUE(OnDisk(kBeta)->pinned);
    EXPECT_EQ(panel.List().Visible()[0].note.id, kBeta);
    Choose(4, kBeta);
    EXPECT_FALSE(OnDisk(kBeta)->pinned);

    // A colour command is 200 plus the place in NoteColorNames counted from 1: yellow is 201, blue
    // 203, gray 207. 200 itself removes the colour.
    const struct {
        UINT command;
        const wchar_t* color;
    } colours[] = {{201, L"yellow"}, {203, L"blue"}, {207, L"gray"}, {200, L""}};
    for (const auto& c : colours) {
        Choose(c.command, kAlpha);
        EXPECT_EQ(OnDisk(kAlpha)->color, c.color) << c.command;
        // The open record has to follow the file, or a later save of the open note could write the
        // old colour back.
        EXPECT_EQ(panel.OpenNoteRecord().color, c.color) << c.command;
    }
    // The colour a note has, and "None" for a note without, save nothing.
    const int64_t modified = OnDisk(kAlpha)->modified;
    // Comparing the whole text also catches a save that changes nothing but the modified time.
    const std::wstring before = korvtest::ReadText(NotePath(kAlpha));
    ticks += 5000;
    Choose(200, kAlpha);
    EXPECT_EQ(korvtest::ReadText(NotePath(kAlpha)), before);
    panel.SetNoteColor(kAlpha, L"green");
    const std::wstring green = korvtest::ReadText(NotePath(kAlpha));
    // 202 is green, which the note already has.
    Choose(202, kAlpha);
    EXPECT_EQ(korvtest::ReadText(NotePath(kAlpha)), green);
    EXPECT_GE(OnDisk(kAlpha)->modified, modified);

    Choose(10, kBeta);
    EXPECT_TRUE(OnDisk(kBeta)->archived);
    // An archived note leaves the list, so the lookup finds no row.
    EXPECT_EQ(RowOf(kBeta), -1);
}

TEST_F(NotePanelCommands, DesktopBindingTakesTheCurrentDesktop) {
    ASSERT_TRUE(Create());
    const std::wstring before = korvtest::ReadText(NotePath(kBeta));
    // No current desktop is known yet, so the command leaves the file as it is.
    Choose(31, kBeta);
    EXPECT_EQ(korvtest::ReadText(NotePath(kBeta)), before);
    desktop = L"{11111111-2222-3333-4444-555555555555}";
    // The desktop is asked afresh when the command runs.
    Choose(31, kBeta);
    EXPECT_EQ(OnDisk(kBeta)->desktop, desktop);
    // Removing the binding needs no current desktop: a note already bound is released even when
    // the name is empty.
    desktop.clear();
    panel.ToggleDesktopPin(kBeta);
    EXPECT_TRUE(OnDisk(kBeta)->desktop.empty());
}

TEST_F(NotePanelCommands, DuplicateCopiesAllButIdPinAndTimes) {
    // Replaces the fixture's Alpha with a note whose copied fields are filled, so a field lost in
    // the copy shows up.
    Note alpha = MakeNote(kAlpha, L"Meeting", L"agenda", 2000);
    alpha.pinned = true;
    alpha.color = L"pink";
    alpha.tags = {L"work"};
    alpha.remind = 1900000000;
    alpha.repeat = L"weekly";
    StoreNote(folder, alpha);
    ASSERT_TRUE(Create());
    // Taken before the command as a lower bound for the creation time of the copy.
    const int64_t now = korv::NoteNow();
    Choose(3, kAlpha);
    ASSERT_TRUE(panel.NoteOpen());
    const Note copy = panel.OpenNoteRecord();
    EXPECT_NE(copy.id, kAlpha);
    EXPECT_EQ(copy.title, L"Copy of Meeting");
    EXPECT_FALSE(copy.pinned);
    EXPECT_EQ(copy.body, L"agenda");
    EXPECT_EQ(copy.color, L"pink");
    EXPECT_EQ(copy.tags, alpha.tags);
    EXPECT_EQ(copy.remind, alpha.remind);
    EXPECT_EQ(copy.repeat, L"weekly");
    EXPECT_GE(copy.created, now);
    // Equal times show that the copy starts its own life and takes neither time from the original.
    EXPECT_EQ(copy.created, copy.modified);
    EXPECT_TRUE(OnDisk(copy.id));
    // Alpha, Beta and the copy.
    EXPECT_EQ(panel.Store().List(false).size(), 3u);
}

TEST_F(NotePanelCommands, MoveToAnotherAreaChecksBothFolders) {
    const std::wstring otherFolder = dir / L"area2";
    ASSERT_TRUE(korv::EnsureDirectory(otherFolder));
    // A second panel on the same host window plays the other area, so the move ends in a real
    // store with its own folder.
    CNotePanel other;
    ASSERT_TRUE(other.Create(host, 4002, otherFolder, {}));
    bool accept = true;
    std::vector<std::wstring> targets;
    panel.callbacks.ListNoteAreas = [] {
        return std::vector<std::pair<std::wstring, std::wstring>>{{L"area2", L"Second"}};
    };
    panel.callbacks.AddNoteToArea = [&](const std::wstring& area, const Note& note) {
        targets.push_back(area);
        // While accept is false AddNote is not reached: the target is recorded, but the other area
        // takes nothing.
        return accept && other.AddNote(note);
    };
    ASSERT_TRUE(Create());
    // Lists the titles in a folder, sorted because the order of the files does not matter here.
    // The first twelve characters of a file name are the id that Read needs.
    const auto notesIn = [](const std::wstring& f) {
        std::vector<korv::ListedFile> files;
        korv::ListFiles(f, files);
        std::vector<std::wstring> titles;
        for (const korv::ListedFile& file : files) {
            titles.push_back(
                korv::NoteFrontMatter::Read(korvtest::ReadText(file.path), file.name.substr(0, 12), 0).title);
        }
        std::sort(titles.begin(), titles.end());
        return titles;
    };

    accept = false;
    // 300 is the first area that ListNoteAreas returns. When the target refuses the note, it has
    // to stay here.
    Choose(300, kBeta);
    EXPECT_EQ(targets, std::vector<std::wstring>{L"area2"});
    EXPECT_EQ(notesIn(folder), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    EXPECT_TRUE(notesIn(otherFolder).empty());

    accept = true;
    // A failed delete here: the copy stays there, this note unchanged, and the user is told.
    ASSERT_TRUE(SetFileAttributesW(NotePath(kBeta).c_str(), FILE_ATTRIBUTE_READONLY));
    Choose(300, kBeta);
    SetFileAttributesW(NotePath(kBeta).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"The note was copied to \"Second\" but could not be removed here.");
    // The mask drops the button bits, so only the icon is compared.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(notesIn(folder), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    EXPECT_EQ(notesIn(otherFolder), std::vector<std::wstring>{L"Beta"});
    EXPECT_GE(RowOf(kBeta), 0);

    // The open note with an edit not yet saved moves with the edit.
    Type(panel.Field(CNotePanel::kEditorId), L"Z");
    Choose(300, kAlpha);
    // Still the one box of the failed move: a move that succeeds shows no message.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(notesIn(folder), std::vector<std::wstring>{L"Beta"});
    EXPECT_EQ(notesIn(otherFolder), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    // The note is looked up by title, so the check does not depend on the id it has in the other
    // area.
    bool found = false;
    for (const Note& n : other.Store().List(false))
        if (n.title == L"Alpha") {
            found = n.body == L"Zfirst body";
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(panel.OpenNoteRecord().id, kBeta);
    EXPECT_FALSE(panel.Dirty());
    other.Destroy();
}

TEST_F(NotePanelCommands, ReminderSetAndRemoved) {
    ASSERT_TRUE(Create());
    // An empty answer stands for a cancelled dialog, which must leave the note without a reminder.
    std::optional<CNotePanel::ReminderAnswer> answer;
    // -1 tells a dialog that was never shown from one shown for a note without a reminder, which
    // gets 0.
    int64_t shownRemind = -1;
    panel.reminderDialog = [&](HWND, int64_t remind, const std::wstring&) {
        shownRemind = remind;
        return answer;
    };
    panel.EditReminder();
    EXPECT_EQ(shownRemind, 0);
    EXPECT_EQ(OnDisk(kAlpha)->remind, 0);
    answer = CNotePanel::ReminderAnswer{1900000000, L"daily", false};
    panel.EditReminder();
    EXPECT_EQ(OnDisk(kAlpha)->remind, 1900000000);
    EXPECT_EQ(OnDisk(kAlpha)->repeat, L"daily");
    EXPECT_EQ(GetFocus(), panel.Field(CNotePanel::kEditorId));
    // The last field asks for removal and wins over the time and the repeat rule given beside it.
    answer = CNotePanel::ReminderAnswer{1900000000, L"daily", true};
    panel.EditReminder();
    EXPECT_EQ(shownRemind, 1900000000);
    EXPECT_EQ(OnDisk(kAlpha)->remind, 0);
    EXPECT_TRUE(OnDisk(kAlpha)->repeat.empty());
}

TEST_F(NotePanelCommands, SortChangesOrderOnlyOnANewKey) {
    ASSERT_TRUE(Create());
    // Written past the panel, so the store has to load the folder again before the rows are
    // rebuilt. The title sorts before Alpha and Beta, so finding it in the first row proves the
    // new order.
    StoreNote(folder, MakeNote(L"cccccccccccc", L"Aardvark", L"x", 500));
    panel.Store().Load();
    panel.RebuildRows();
    int before = stateChanges;
    // Command 6 is the order already in use, so nothing is reported as changed. Command 7 sorts by
    // title.
    Choose(6, kAlpha);
    EXPECT_EQ(stateChanges, before);
    Choose(7, kAlpha);
    EXPECT_EQ(panel.SortKey(), L"title");
    EXPECT_EQ(panel.GetOptions().noteSort, L"title");
    EXPECT_GT(stateChanges, before);
    EXPECT_EQ(panel.List().Visible()[0].note.title, L"Aardvark");
    before = stateChanges;
    panel.SetSort(L"title");
    EXPECT_EQ(stateChanges, before);
}

TEST_F(NotePanelCommands, EditorFontStartsFromTheFontInUseAndTakesTheChoice) {
    ASSERT_TRUE(Create());
    // No font answer is set, so the dialog counts as cancelled and the size option stays 0.
    panel.ChooseEditorFont();
    ASSERT_TRUE(fontAsked);
    // lfFaceName holds 32 characters with the closing null, so at most 31 of the name fit.
    EXPECT_EQ(std::wstring(fontAsked->lfFaceName), panel.BaseFace().substr(0, 31));
    EXPECT_EQ(fontAsked->lfWeight, FW_NORMAL);
    EXPECT_FALSE(fontAsked->lfItalic);
    // A point is 20 twips, and adding 10 rounds to the nearest point: 210 twips give 11 points. At
    // 96 dpi that is MulDiv(11, 96, 72) = 15 pixels, negative because LOGFONT marks a character
    // height that way.
    EXPECT_EQ(fontAsked->lfHeight, -MulDiv((panel.BaseHeightTwips() + 10) / 20, 96, 72));
    EXPECT_EQ(panel.GetOptions().noteFontPt, 0);

    // Heights are turned back into points and kept within 6 to 72. 14 points become -19 pixels,
    // and 19 * 72 / 96 = 14.25 gives 14 again, while 100 and 3 points end at the limits.
    const struct {
        int height;
        int pt;
    } cases[] = {{-MulDiv(14, 96, 72), 14}, {-MulDiv(100, 96, 72), 72}, {-MulDiv(3, 96, 72), 6}};
    for (const auto& c : cases) {
        LOGFONTW chosen = *fontAsked;
        wcscpy_s(chosen.lfFaceName, L"Chosen Face");
        chosen.lfHeight = c.height;
        fontAnswer = chosen;
        const int before = stateChanges;
        panel.ChooseEditorFont();
        EXPECT_EQ(panel.GetOptions().noteFontFace, L"Chosen Face") << c.pt;
        EXPECT_EQ(panel.GetOptions().noteFontPt, c.pt) << c.pt;
        EXPECT_GT(stateChanges, before);
    }
    // The next dialog starts from the size option.
    fontAnswer.reset();
    panel.ChooseEditorFont();
    // The last case left 6 points, which is a height of -8.
    EXPECT_EQ(fontAsked->lfHeight, -MulDiv(6, 96, 72));
}

TEST_F(NotePanelCommands, OpenLinkByKindWithTheRunnableQuestion) {
    const std::wstring text = dir / L"plan.txt";
    const std::wstring script = dir / L"run me.bat";
    ASSERT_TRUE(korv::WriteFileAtomic(text, L"x"));
    ASSERT_TRUE(korv::WriteFileAtomic(script, L"@echo off"));
    ASSERT_TRUE(Create());
    // Kind 0 is refused, 1 is a web link, 2 a mail link and 3 a path. The text file opens although
    // the answer is IDNO, which shows that no question is asked for it. Only the script makes the
    // answer count.
    const struct {
        korv::LinkTarget link;
        int answer;
        std::wstring box;   // empty: none
        std::wstring open;  // empty: nothing opened
    } cases[] = {
        {{0, L""}, IDYES, L"This kind of link is not opened.", L""},
        {{1, L"https://example.org/"}, IDYES, L"", L"https://example.org/"},
        {{2, L"mailto:a@example.org"}, IDYES, L"", L"mailto:a@example.org"},
        {{3, dir / L"gone.txt"}, IDYES, L"The target does not exist:\n" + dir / L"gone.txt", L""},
        {{3, text}, IDNO, L"", text},
        {{3, script},
         IDNO,
         L"This target is a program or script and would be run:\n" + script + L"\n\nOpen it anyway?",
         L""},
        {{3, script},
         IDYES,
         L"This target is a program or script and would be run:\n" + script + L"\n\nOpen it anyway?",
         script},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the counts below belong to one link.
        boxes.clear();
        shellCalls.clear();
        boxAnswer = c.answer;
        panel.OpenLink(c.link);
        ASSERT_EQ(boxes.size(), c.box.empty() ? 0u : 1u) << c.link.target;
        if (!c.box.empty()) {
            EXPECT_EQ(boxes[0].text, c.box);
        }
        ASSERT_EQ(shellCalls.size(), c.open.empty() ? 0u : 1u) << c.link.target;
        if (!c.open.empty()) {
            EXPECT_EQ(shellCalls[0].verb, L"open");
            EXPECT_EQ(shellCalls[0].path, c.open);
            EXPECT_EQ(shellCalls[0].owner, panel.Hwnd());
        }
    }
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(NotePanelCommands, EditTitleAndSaveAsSnippetFromTheMenu) {
    std::vector<std::pair<std::wstring, std::wstring>> snippets;
    panel.callbacks.SaveAsSnippet = [&](const std::wstring& title, const std::wstring& text) {
        snippets.emplace_back(title, text);
        return true;
    };
    ASSERT_TRUE(Create());
    // The snippet has to hold this unsaved letter, so the command may not take the older text.
    Type(panel.Field(CNotePanel::kEditorId), L"Z");
    Choose(30, kAlpha);
    ASSERT_EQ(snippets.size(), 1u);
    EXPECT_EQ(snippets[0], std::make_pair(std::wstring(L"Alpha"), std::wstring(L"Zfirst body")));
    // In the normal view 2 opens the note and puts the focus in its title.
    Choose(2, kBeta);
    EXPECT_EQ(panel.OpenNoteRecord().id, kBeta);
    EXPECT_EQ(GetFocus(), panel.Field(CNotePanel::kTitleId));
    // The start values differ from the expected ones, so a field that does not answer fails the
    // test. 0 to 4 covers all of "Beta", ready to be typed over.
    DWORD from = 1, to = 0;
    SendMessageW(panel.Field(CNotePanel::kTitleId), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 4u);
}
