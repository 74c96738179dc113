/*
 * Moves notes out of the panel and into it: single and whole-area exports, imports, pasting from
 * the clipboard, the print page and the return to an older version. The answers of the file and
 * folder dialogs are set beforehand, and an answer left unset means cancelled. Boxes, dialogs and
 * shell calls pile up in lists, so tests clear them or count on from the earlier entries. Expected
 * export text comes from ExportNote on the stored note, so what is checked is that the panel saves
 * first, picks the right form and writes it to the right place.
 */
#include "NotePanelFixture.h"

#include "core/Texts.h"
#include "fw/WindowText.h"
#include "notes/store/CapturedNote.h"
#include "notes/store/NoteCipher.h"
#include "notes/store/NoteExport.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/EnvScope.h"
#include "support/UiLanguage.h"

#include <algorithm>

using korv::CNotePanel;
using korv::Note;
using korvtest::MakeNote;
using korvtest::StoreNote;

namespace {

const wchar_t kAlpha[] = L"aaaaaaaaaaaa";
const wchar_t kBeta[] = L"bbbbbbbbbbbb";

// Returns when the field has handled the text, so a command called next meets an edit not yet
// saved.
void Type(HWND field, const std::wstring& text) {
    for (wchar_t c : text)
        SendMessageW(field, WM_CHAR, c, 1);
}

// Sorted by character code: "Plan (2).md" comes before "Plan.md" because a space precedes a dot,
// and capitals come before small letters.
std::vector<std::wstring> NamesIn(const std::wstring& folder) {
    std::vector<korv::ListedFile> files;
    korv::ListFiles(folder, files);
    std::vector<std::wstring> names;
    for (const korv::ListedFile& f : files)
        names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
}

class NotePanelExport : public korvtest::NotePanelFixture {
protected:
    // Takes a row and not an id: 0 is the first note, and -1 opens the menu beside the rows for
    // commands on the whole area.
    void Choose(UINT command, int row) {
        Answer(command);
        panel.ShowNoteMenu(POINT{10, 10}, row);
    }
    // The note must exist in the store, as the result of Get is used unchecked.
    Note Stored(const std::wstring& id) { return *panel.Store().Get(id); }
    // All four counts are always in the text, zeros included, so one helper serves the first
    // import and the repeated one.
    std::wstring ImportSummary(int imported, int skipped, int failed, int shortened) {
        return L"" + std::to_wstring(imported) + L" note(s) imported.\n" + std::to_wstring(skipped) +
               L" skipped (a note with the same title and text exists).\n" + std::to_wstring(failed) +
               L" unreadable or too large.\n" + std::to_wstring(shortened) +
               L" shortened (longer than 200,000 characters).\n\nTip: export notes from other programs as Markdown "
               L"(.md) there and import the folder here.";
    }

    korvtest::UiLanguage english{L"en"};
};

}  // namespace

TEST_F(NotePanelExport, ExportOneNoteInEachFormThroughTheSaveDialog) {
    ASSERT_TRUE(Create());
    // Typed once before the loop: the first export saves it, and the later ones must still contain
    // it.
    Type(panel.Field(CNotePanel::kEditorId), L"Z");
    // Commands 20, 21 and 22 stand for the export kinds 0, 1 and 2.
    const struct {
        UINT command;
        int kind;
        const wchar_t* extension;
        const wchar_t* filter;
    } cases[] = {{20, 0, L"md", L"Markdown (*.md)|*.md||"},
                 {21, 1, L"txt", L"Text (*.txt)|*.txt||"},
                 {22, 2, L"html", L"HTML (*.html)|*.html||"}};
    for (const auto& c : cases) {
        fileDialogs.clear();
        saveAnswer = dir / (std::wstring(L"out.") + c.extension);
        Choose(c.command, 0);
        ASSERT_EQ(fileDialogs.size(), 1u) << c.kind;
        EXPECT_EQ(fileDialogs[0].defaultExtension, c.extension);
        EXPECT_EQ(fileDialogs[0].fileName, std::wstring(L"Alpha.") + c.extension);
        EXPECT_EQ(fileDialogs[0].filter, c.filter);
        EXPECT_TRUE(fileDialogs[0].overwritePrompt);
        // The edit typed a moment ago is saved first and exported.
        EXPECT_EQ(korvtest::ReadText(*saveAnswer), korv::ExportNote(Stored(kAlpha), c.kind, false)) << c.kind;
        // The comparison above would also hold if the store and the export both had the old body.
        // This rules that out.
        EXPECT_NE(korvtest::ReadText(*saveAnswer).find(L"Zfirst body"), std::wstring::npos);
    }
    EXPECT_TRUE(boxes.empty());

    saveAnswer = dir / L"readonly.md";
    // Old content in the target shows whether a failed write destroys what was there.
    ASSERT_TRUE(korv::WriteFileAtomic(*saveAnswer, L"keep"));
    ASSERT_TRUE(SetFileAttributesW(saveAnswer->c_str(), FILE_ATTRIBUTE_READONLY));
    Choose(20, 0);
    SetFileAttributesW(saveAnswer->c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(korvtest::ReadText(*saveAnswer), L"keep");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"The file could not be written:\n" + *saveAnswer);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    // A cancelled dialog ends the command without a message, unlike a failed write.
    saveAnswer.reset();
    boxes.clear();
    Choose(20, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(NotePanelExport, ExportOfALockedNoteNeedsItsKey) {
    const std::shared_ptr<korv::NoteCipher> account = korv::NoteCipher::ForWindowsAccount();
    ASSERT_TRUE(account);
    Note open = MakeNote(kAlpha, L"Alpha", L"", 2000);
    open.lock = L"dpapi";
    // The encrypted text goes straight into the body, as a locked note is kept on disk. The key
    // belongs to the Windows account, so the panel can open this note without asking.
    ASSERT_TRUE(account->Encrypt(L"plain secret", open.body));
    StoreNote(folder, open);
    // Nothing unlocks this note during the test, so its body needs no real encrypted text.
    Note closed = MakeNote(kBeta, L"Beta", L"cipher", 1000);
    closed.lock = L"pw";
    StoreNote(folder, closed);
    ASSERT_TRUE(Create());
    ASSERT_FALSE(panel.ShownLocked());
    saveAnswer = dir / L"open.md";
    panel.ExportCurrentNote(kAlpha, 0);
    const std::wstring written = korvtest::ReadText(*saveAnswer);
    EXPECT_NE(written.find(L"plain secret"), std::wstring::npos);
    // The export holds readable text, so the lock mark must not be in it.
    EXPECT_EQ(written.find(L"dpapi"), std::wstring::npos);
    fileDialogs.clear();
    panel.ExportCurrentNote(kBeta, 0);
    // The lock is checked before the save dialog, so the user is not asked for a file name in
    // vain.
    EXPECT_TRUE(fileDialogs.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"The note is locked. Please unlock it first.");
}

TEST_F(NotePanelExport, ExportAreaNamesEqualTitlesAndCountsTheLockedNotesLeftOut) {
    // Both notes of the fixture get the same title, which would make them share one file name in
    // the export.
    StoreNote(folder, MakeNote(kAlpha, L"Plan", L"one", 2000));
    StoreNote(folder, MakeNote(kBeta, L"Plan", L"two", 1500));
    Note archived = MakeNote(L"cccccccccccc", L"Old", L"kept", 1200);
    // Archived notes are not in the list but belong to the export.
    archived.archived = true;
    StoreNote(folder, archived);
    Note locked = MakeNote(L"dddddddddddd", L"Secret", L"cipher", 1000);
    locked.lock = L"pw";
    StoreNote(folder, locked);
    ASSERT_TRUE(Create());
    const std::wstring out = dir / L"export";
    ASSERT_TRUE(korv::EnsureDirectory(out));

    // No folder is chosen yet: the dialog is asked, but nothing is written and no box appears.
    Choose(27, -1);
    EXPECT_EQ(folderTitles, std::vector<std::wstring>{L"Choose a folder for the export"});
    EXPECT_TRUE(NamesIn(out).empty());
    EXPECT_TRUE(boxes.empty());

    folderAnswer = out;
    Choose(27, -1);
    // The newer of the two equal titles keeps the plain name and the other gets "(2)". The checks
    // below tie each file to its note.
    EXPECT_EQ(NamesIn(out), (std::vector<std::wstring>{L"Old.md", L"Plan (2).md", L"Plan.md"}));
    EXPECT_EQ(korvtest::ReadText(out + L"\\Plan.md"), korv::ExportNote(Stored(kAlpha), 0, false));
    EXPECT_EQ(korvtest::ReadText(out + L"\\Plan (2).md"), korv::ExportNote(Stored(kBeta), 0, false));
    ASSERT_EQ(boxes.size(), 1u);
    // Plan, Plan and Old make three. The locked note is only counted, and the box still has the
    // information icon.
    EXPECT_EQ(boxes[0].text, L"3 note(s) exported to:\n" + out + L"\n\n1 locked note(s) not exported.");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));

    // German, as text, without locked notes: no word about them.
    {
        korvtest::UiLanguage german(L"de");
        // Deleted through the store, so the rows have to be rebuilt afterwards.
        panel.Store().Delete(L"dddddddddddd", true);
        panel.RebuildRows();
        Choose(28, -1);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, L"3 Notiz(en) exportiert nach:\n" + out);
    }
    // The text files have names of their own beside the three Markdown files, so nothing was
    // overwritten: 3 + 3 = 6.
    EXPECT_EQ(NamesIn(out).size(), 6u);
}

TEST_F(NotePanelExport, ImportCountsImportedSkippedFailedAndShortened) {
    const std::wstring in = dir / L"in";
    ASSERT_TRUE(korv::EnsureDirectory(in));
    ASSERT_TRUE(korv::WriteFileAtomic(in + L"\\Alpha.md", L"first body"));  // the existing note again
    ASSERT_TRUE(korv::WriteFileAtomic(in + L"\\one.md", L"---\ntitle: One\n---\nbody one\r\n"));
    // Differs from one.md only in its line ending, which does not make it a new note.
    ASSERT_TRUE(korv::WriteFileAtomic(in + L"\\one copy.md", L"---\ntitle: One\n---\nbody one\n"));
    // Only the last extension is cut off for the title, which becomes "notes.backup". A name that
    // is nothing but ".md" stays whole.
    ASSERT_TRUE(korv::WriteFileAtomic(in + L"\\notes.backup.md", L"text"));
    ASSERT_TRUE(korv::WriteFileAtomic(in + L"\\.md", L"dot"));
    // An empty file still becomes a note, with its title from the file name.
    ASSERT_TRUE(korv::WriteFileAtomic(in + L"\\Ideas.md", L""));
    ASSERT_TRUE(korv::WriteFileAtomic(in + L"\\long.txt", std::wstring(250000, L'x')));
    ASSERT_TRUE(korvtest::MakeFileOfSize(in + L"\\huge.md", 3 * 1024 * 1024));
    // A folder with a note's extension cannot be read as a file and counts as failed.
    ASSERT_TRUE(korv::EnsureDirectory(in + L"\\sub.md"));
    ASSERT_TRUE(Create());

    openAnswer = {in + L"\\Alpha.md", in + L"\\one.md",    in + L"\\one copy.md", in + L"\\notes.backup.md",
                  in + L"\\.md",      in + L"\\Ideas.md",  in + L"\\long.txt",    in + L"\\huge.md",
                  in + L"\\sub.md",   in + L"\\missing.md"};
    Choose(24, -1);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(fileDialogs[0].multiSelect);
    EXPECT_TRUE(fileDialogs[0].fileMustExist);
    EXPECT_EQ(fileDialogs[0].filter, L"Notes (*.md;*.markdown;*.txt)|*.md;*.markdown;*.txt|All files (*.*)|*.*||");
    ASSERT_EQ(boxes.size(), 1u);
    // Imported are one, notes.backup, .md, Ideas and long. Skipped are Alpha and the copy of one,
    // failed are huge, sub and missing. The shortened file is also among the five imported.
    EXPECT_EQ(boxes[0].text, ImportSummary(5, 2, 3, 1));
    // Failed files turn the icon into a warning. The second import, without any, shows
    // information.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    std::vector<std::wstring> titles;
    for (const Note& n : panel.Store().List(false)) {
        titles.push_back(n.title);
        if (n.title == L"long") {
            EXPECT_EQ(n.body.size(), korv::kNoteBodyMax);
        }
    }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles,
              (std::vector<std::wstring>{L".md", L"Alpha", L"Beta", L"Ideas", L"One", L"long", L"notes.backup"}));
    // The selection stays where it was.
    EXPECT_EQ(panel.OpenNoteRecord().id, kAlpha);

    // The same folder again: everything stored is skipped.
    boxes.clear();
    // Wine takes a name with a leading dot for hidden, which the walk passes over.
    for (const wchar_t* name : {L"\\huge.md", L"\\.md"})
        DeleteFileW((in + name).c_str());
    // Together with the two files deleted above this removes what would fail or be passed over, so
    // six known files are left.
    RemoveDirectoryW((in + L"\\sub.md").c_str());
    folderAnswer = in;
    // Importing from the trash view has to switch back to the notes.
    panel.SetTrashView(true);
    panel.ImportFolder();
    EXPECT_FALSE(panel.TrashView());
    EXPECT_EQ(folderTitles, std::vector<std::wstring>{L"Choose a folder with notes (.md, .txt)"});
    ASSERT_EQ(boxes.size(), 1u);
    // The long file is skipped too, so it is compared in its shortened form, and a skipped note
    // does not count as shortened.
    EXPECT_EQ(boxes[0].text, ImportSummary(0, 6, 0, 0));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(NotePanelExport, PasteAsNoteTakesTextOrWholeFilePaths) {
    ASSERT_TRUE(Create());
    // Empty lines at the start and blanks at the end are dropped, and line ends become a single
    // line feed. The title stays empty instead of taking the first line.
    ASSERT_TRUE(korvtest::SetClipboardText(panel.Hwnd(), L"\n\nfrom the clipboard\r\nsecond line  "));
    Choose(26, -1);
    ASSERT_TRUE(panel.NoteOpen());
    EXPECT_NE(panel.OpenNoteRecord().id, kAlpha);
    EXPECT_TRUE(panel.OpenNoteRecord().title.empty());
    EXPECT_EQ(panel.OpenNoteRecord().body, L"from the clipboard\nsecond line");
    EXPECT_EQ(panel.Store().List(false).size(), 3u);

    // Paths longer than any fixed buffer arrive whole.
    std::wstring longPath = L"C:\\";
    // Far beyond MAX_PATH, which is 260 characters.
    while (longPath.size() < 1500)
        longPath += L"folder-with-a-long-name\\";
    longPath += L"file.txt";
    const std::vector<std::wstring> paths = {L"C:\\a.txt", longPath, L"C:\\c.txt"};
    ASSERT_TRUE(korvtest::SetClipboardFiles(panel.Hwnd(), paths));
    Choose(26, -1);
    EXPECT_EQ(panel.OpenNoteRecord().body, korv::MarkdownLinkList(paths));
    EXPECT_NE(panel.OpenNoteRecord().body.find(L"folder-with-a-long-name\\file.txt"), std::wstring::npos);
    // Three links with a line feed between them and none at the end.
    EXPECT_EQ(std::count(panel.OpenNoteRecord().body.begin(), panel.OpenNoteRecord().body.end(), L'\n'), 2);

    // Leaves the clipboard without text or files.
    ASSERT_TRUE(korvtest::SetClipboard(panel.Hwnd(), 0, nullptr, 0));
    Choose(26, -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"The clipboard contains no text and no files.");
    // Alpha, Beta and the two pasted notes: the failed paste adds none.
    EXPECT_EQ(panel.Store().List(false).size(), 4u);
}

TEST_F(NotePanelExport, PrintWritesThePageOpensItAndTidiesOldPages) {
    const std::wstring temp = dir / L"temp";
    ASSERT_TRUE(korv::EnsureDirectory(temp));
    // Windows looks at TMP before TEMP for the temporary folder, so both point into the test
    // folder.
    korvtest::EnvScope tmp(L"TMP", temp);
    korvtest::EnvScope tempVar(L"TEMP", temp);
    const std::wstring print = temp + L"\\Korvala\\print";
    ASSERT_TRUE(korv::EnsureDirectory(print));
    ASSERT_TRUE(korv::WriteFileAtomic(print + L"\\old.html", L"old"));
    ASSERT_TRUE(korv::WriteFileAtomic(print + L"\\fresh.html", L"fresh"));
    {
        // The right to write attributes is enough to change file times.
        HANDLE f =
            CreateFileW((print + L"\\old.html").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        // A FILETIME is two 32-bit halves. They are joined here so that the subtraction can borrow
        // from the upper half.
        ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
        // The unit is 100 nanoseconds: 864000000000 is one day and 600000000 one minute, so the
        // page is a minute older than a day.
        t.QuadPart -= 864000000000ull + 600000000ull;
        const FILETIME old{t.LowPart, t.HighPart};
        // Only the last write time is set, so that is the age by which the old page is removed and
        // the fresh one kept.
        SetFileTime(f, nullptr, nullptr, &old);
        CloseHandle(f);
    }
    ASSERT_TRUE(Create());
    Choose(23, 0);
    EXPECT_EQ(NamesIn(print), (std::vector<std::wstring>{L"Alpha.html", L"fresh.html"}));
    // The last argument is true for printing and false for the plain exports.
    EXPECT_EQ(korvtest::ReadText(print + L"\\Alpha.html"), korv::ExportNote(Stored(kAlpha), 2, true));
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].verb, L"open");
    EXPECT_EQ(shellCalls[0].path, print + L"\\Alpha.html");
    EXPECT_EQ(shellCalls[0].owner, panel.Hwnd());
    // A second print must not replace the first page, so it gets a numbered name.
    Choose(23, 0);
    EXPECT_EQ(NamesIn(print), (std::vector<std::wstring>{L"Alpha (2).html", L"Alpha.html", L"fresh.html"}));
    EXPECT_EQ(shellCalls.size(), 2u);
}

TEST_F(NotePanelExport, RestoringAVersionKeepsAttributesAndVersionsThePresent) {
    Note alpha = MakeNote(kAlpha, L"Alpha", L"first body", 2000);
    alpha.color = L"green";
    alpha.pinned = true;
    alpha.remind = 1900000000;
    alpha.tags = {L"old"};
    StoreNote(folder, alpha);
    korv::NotePanelOptions o;
    o.noteHistoryMinutes = 0;
    ASSERT_TRUE(Create(o));
    korv::NoteHistory history;
    // The same folder as the panel uses, so the version saved here is offered in its dialog.
    history.Configure(folder + L"\\Verlauf", 20, 0);
    Note early = alpha;
    early.title = L"Early";
    early.body = L"early body";
    early.tags = {L"a", L"b"};
    // Differs from the present colour, so the later check can tell which of the two was kept.
    early.color = L"blue";
    ASSERT_TRUE(history.Save(early, 1000, true));

    std::vector<korv::NoteVersion> offered;
    std::wstring read;
    // 0 means that no version was chosen. Otherwise it is the timestamp of the version to restore.
    int64_t pick = 0;
    // The dialog gets the list and a reader that fetches the text of one version by its timestamp,
    // so it can show a text before anything is restored.
    panel.versionsDialog = [&](HWND, const std::vector<korv::NoteVersion>& versions,
                               const CNotePanel::VersionReader& reader) {
        offered = versions;
        if (!versions.empty()) {
            EXPECT_TRUE(reader(versions.back().timestamp, read));
        }
        return pick;
    };
    Choose(11, 0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(read, L"early body");
    // Looking at versions without picking one leaves the note as it was.
    EXPECT_EQ(Stored(kAlpha).title, L"Alpha");

    pick = 1000;
    Choose(11, 0);
    const Note now = Stored(kAlpha);
    EXPECT_EQ(now.title, L"Early");
    EXPECT_EQ(now.body, L"early body");
    EXPECT_EQ(now.tags, (std::vector<std::wstring>{L"a", L"b"}));
    // Title, body and tags come from the version, while colour, pin and reminder stay those of the
    // present note.
    EXPECT_EQ(now.color, L"green");
    EXPECT_TRUE(now.pinned);
    EXPECT_EQ(now.remind, 1900000000);
    // The fields on screen have to show the restored note too, or they would still hold the
    // replaced text.
    EXPECT_EQ(fw::WindowText(panel.Field(CNotePanel::kTitleId)), L"Early");
    EXPECT_EQ(fw::WindowText(panel.Field(CNotePanel::kTagsId)), L"a, b");
    EXPECT_EQ(panel.GetEditorText(), L"early body");
    const std::vector<korv::NoteVersion> versions = history.List(now);
    // The early version and the state saved just before it was restored.
    ASSERT_GE(versions.size(), 2u);
    Note newest;
    // The list begins with the newest version. It holds the text that was replaced, so a restore
    // can itself be taken back.
    ASSERT_TRUE(history.Restore(now, versions.front().timestamp, newest));
    EXPECT_EQ(newest.title, L"Alpha");
    EXPECT_EQ(newest.body, L"first body");

    // Without history the command does nothing.
    panel.Destroy();
    korv::NotePanelOptions off;
    // A count of 0 turns the history off, although the versions are still in the folder.
    off.noteHistoryCount = 0;
    ASSERT_TRUE(Create(off));
    // Emptied first, so a filled list could only come from the call below.
    offered.clear();
    panel.ShowVersions(kAlpha);
    EXPECT_TRUE(offered.empty());
}
