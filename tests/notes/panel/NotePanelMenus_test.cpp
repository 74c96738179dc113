/*
 * Compares the panel's context menus line by line with expected tables and then runs some of their
 * commands. A menu seam turns each menu into text lines collected in menus instead of showing it,
 * and Answer sets the command that the menu call returns. In a line the number is the command id,
 * [c] marks a checked and [g] a greyed entry, "> " opens a submenu and two spaces indent each
 * level. Notes and callbacks that shape a menu are set up before Create. Tests that index into a
 * menu rely on the order of its lines.
 */
#include "NotePanelFixture.h"

#include "core/Texts.h"
#include "fw/WindowText.h"
#include "notes/store/NoteCipher.h"
#include "app/fakeshell/RealInput.h"
#include "support/MessagePump.h"
#include "support/UiLanguage.h"

using korv::Note;
using korvtest::MakeNote;
using korvtest::StoreNote;

namespace {

// Each line of a menu in German and in English.
using MenuTable = std::vector<std::pair<std::wstring, std::wstring>>;

// Adds table comparison in both languages to the shared panel fixture. The panel under test, its
// folder, the recorded menus and the shell calls come from the base class.
class NotePanelMenus : public korvtest::NotePanelFixture {
protected:
    // Shows the menu once per language and compares it with the table.
    void ExpectMenu(const std::function<void()>& show, const MenuTable& table) {
        // Runs show twice, so it should open exactly one menu and leave the panel unchanged; a
        // command answered here would run once per language.
        for (const wchar_t* code : {L"de", L"en"}) {
            // Lives for one pass of the loop, so each language applies to one menu.
            korvtest::UiLanguage language(code);
            menus.clear();
            show();
            // A fatal failure leaves this helper alone; the calling test goes on after it.
            ASSERT_EQ(menus.size(), 1u) << code;
            std::vector<std::wstring> want;
            for (const auto& [de, en] : table)
                want.push_back(std::wstring(code) == L"de" ? de : en);
            EXPECT_EQ(menus[0], want) << code;
        }
    }
    // Needs at least one recorded menu. The reference holds only until menus changes, so it is
    // read before the next menu is shown.
    const std::vector<std::wstring>& LastMenu() const { return menus.back(); }

    // Passed on as the place of the menu. The menus are recorded instead of drawn, so the value
    // does not influence the lines.
    POINT at{100, 100};
};

// Shared by the note menus, with and without a row. The leading spaces belong to the expected
// text, as they show that the entries sit inside the submenu.
const MenuTable kFileSection = {
    {L"> Import und Export", L"> Import and export"},
    {L"  24 Dateien importieren …", L"  24 Import files …"},
    {L"  25 Ordner importieren …", L"  25 Import folder …"},
    {L"  26 Aus der Zwischenablage einfügen", L"  26 Paste from clipboard"},
    {L"  -", L"  -"},
    {L"  27 Bereich als Markdown exportieren …", L"  27 Export area as Markdown …"},
    {L"  28 Bereich als Text exportieren …", L"  28 Export area as text …"},
    {L"  29 Bereich als HTML exportieren …", L"  29 Export area as HTML …"},
};

// Puts the tables together in the given order, so a menu can be written as its own lines around
// the shared section.
MenuTable Join(std::initializer_list<MenuTable> parts) {
    MenuTable all;
    for (const MenuTable& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

TEST_F(NotePanelMenus, NoteMenuOfARowWithEveryStateAndCallback) {
    // The body has a done and an open task line, which brings in entries 8 and 9. Pin, color and
    // desktop each change one further line: 4 offers to unpin, 203 is checked and 31 offers to
    // take the note off the desktop.
    Note beta = MakeNote(L"bbbbbbbbbbbb", L"Beta", L"- [x] done\n- [ ] open", 1000);
    beta.pinned = true;
    beta.color = L"blue";
    beta.desktop = L"{D1}";
    StoreNote(folder, beta);
    // The second area has no name, so its line falls back to the id: 301 shows area3.
    panel.callbacks.ListNoteAreas = [] {
        return std::vector<std::pair<std::wstring, std::wstring>>{{L"area2", L"Work notes"}, {L"area3", L""}};
    };
    // The callbacks decide what is offered: with them 30 is enabled and 50 and 52 appear; the next
    // test leaves them out and shows the difference.
    panel.callbacks.SaveAsSnippet = [](const std::wstring&, const std::wstring&) { return true; };
    panel.callbacks.NewQuickNote = [] {};
    panel.callbacks.BackupNotes = [] {};
    ASSERT_TRUE(Create());
    // Beta is older than Alpha but pinned, so it comes first; the menu below is opened for row 0.
    ASSERT_EQ(panel.List().Visible()[0].note.id, L"bbbbbbbbbbbb");
    const MenuTable table = Join({
        {{L"1 Neue Notiz", L"1 New note"},
         {L"-", L"-"},
         {L"2 Titel bearbeiten", L"2 Edit title"},
         {L"3 Duplizieren", L"3 Duplicate"},
         {L"4 Nicht mehr anheften", L"4 Unpin"},
         {L"10 Archivieren", L"10 Archive"},
         {L"31 Vom Desktop lösen", L"31 Unpin from desktop"},
         {L"11 Frühere Versionen …", L"11 Earlier versions …"},
         {L"> Sperren", L"> Lock"},
         {L"  40 Mit dem Windows-Konto (ohne Passwort)", L"  40 With Windows account (no password)"},
         {L"  41 Mit Passwort …", L"  41 With password …"},
         {L"> Farbe", L"> Color"},
         {L"  200 Keine", L"  200 None"},
         {L"  201 Gelb", L"  201 Yellow"},
         {L"  202 Grün", L"  202 Green"},
         {L"  203 Blau [c]", L"  203 Blue [c]"},
         {L"  204 Rosa", L"  204 Pink"},
         {L"  205 Orange", L"  205 Orange"},
         {L"  206 Lila", L"  206 Purple"},
         {L"  207 Grau", L"  207 Gray"},
         {L"> Verschieben nach", L"> Move to"},
         {L"  300 Work notes", L"  300 Work notes"},
         {L"  301 area3", L"  301 area3"},
         {L"> Exportieren", L"> Export"},
         {L"  20 Als Markdown (.md) …", L"  20 As Markdown (.md) …"},
         {L"  21 Als Text (.txt) …", L"  21 As text (.txt) …"},
         {L"  22 Als HTML (.html) …", L"  22 As HTML (.html) …"},
         {L"23 Drucken …", L"23 Print …"},
         {L"30 Als Textbaustein speichern", L"30 Save as snippet"},
         {L"5 Löschen", L"5 Delete"},
         {L"-", L"-"},
         {L"8 Erledigte nach unten verschieben", L"8 Move completed to the bottom"},
         {L"9 Erledigte löschen", L"9 Delete completed"},
         {L"-", L"-"}},
        kFileSection,
        {{L"-", L"-"},
         {L"6 Nach Änderungsdatum sortieren [c]", L"6 Sort by date modified [c]"},
         {L"7 Nach Titel sortieren", L"7 Sort by title"},
         {L"-", L"-"},
         {L"50 Neue Notiz …", L"50 New note …"},
         {L"52 Notizen sichern (ZIP) …", L"52 Back up notes (ZIP) …"}},
    });
    ExpectMenu([&] { panel.ShowNoteMenu(at, 0); }, table);
}

TEST_F(NotePanelMenus, NoteMenuOfAPlainRowWithoutCallbacksOrHistory) {
    korv::NotePanelOptions o;
    // Without kept versions there is nothing to look up, so entry 11 is greyed.
    o.noteHistoryCount = 0;
    ASSERT_TRUE(Create(o));
    // Not pinned this time, so the older Beta falls to row 1.
    ASSERT_EQ(panel.List().Visible()[1].note.id, L"bbbbbbbbbbbb");
    // Without callbacks the entries for one note stay in place but greyed, 30 and the placeholder
    // 399, while the section with 50 and 52 is left out. A body without task lines also drops 8
    // and 9.
    const MenuTable table = Join({
        {{L"1 Neue Notiz", L"1 New note"},
         {L"-", L"-"},
         {L"2 Titel bearbeiten", L"2 Edit title"},
         {L"3 Duplizieren", L"3 Duplicate"},
         {L"4 Anheften", L"4 Pin"},
         {L"10 Archivieren", L"10 Archive"},
         {L"31 An diesen Desktop anheften [g]", L"31 Pin to this desktop [g]"},
         {L"11 Frühere Versionen … [g]", L"11 Earlier versions … [g]"},
         {L"> Sperren", L"> Lock"},
         {L"  40 Mit dem Windows-Konto (ohne Passwort)", L"  40 With Windows account (no password)"},
         {L"  41 Mit Passwort …", L"  41 With password …"},
         {L"> Farbe", L"> Color"},
         {L"  200 Keine [c]", L"  200 None [c]"},
         {L"  201 Gelb", L"  201 Yellow"},
         {L"  202 Grün", L"  202 Green"},
         {L"  203 Blau", L"  203 Blue"},
         {L"  204 Rosa", L"  204 Pink"},
         {L"  205 Orange", L"  205 Orange"},
         {L"  206 Lila", L"  206 Purple"},
         {L"  207 Grau", L"  207 Gray"},
         {L"> Verschieben nach", L"> Move to"},
         {L"  399 (kein anderer Notizbereich) [g]", L"  399 (no other notes area) [g]"},
         {L"> Exportieren", L"> Export"},
         {L"  20 Als Markdown (.md) …", L"  20 As Markdown (.md) …"},
         {L"  21 Als Text (.txt) …", L"  21 As text (.txt) …"},
         {L"  22 Als HTML (.html) …", L"  22 As HTML (.html) …"},
         {L"23 Drucken …", L"23 Print …"},
         {L"30 Als Textbaustein speichern [g]", L"30 Save as snippet [g]"},
         {L"5 Löschen", L"5 Delete"},
         {L"-", L"-"}},
        kFileSection,
        {{L"-", L"-"},
         {L"6 Nach Änderungsdatum sortieren [c]", L"6 Sort by date modified [c]"},
         {L"7 Nach Titel sortieren", L"7 Sort by title"}},
    });
    ExpectMenu([&] { panel.ShowNoteMenu(at, 1); }, table);
    // With a current desktop the binding is offered.
    desktop = L"{D2}";
    panel.CheckDesktop();
    panel.ShowNoteMenu(at, 1);
    EXPECT_EQ(LastMenu()[6], std::wstring(L"31 ") + korv::Tr(1310));
}

TEST_F(NotePanelMenus, NoteMenuBelowTheRowsAndOfAnEmptyArea) {
    ASSERT_TRUE(Create());
    const MenuTable below = Join({{{L"1 Neue Notiz", L"1 New note"}, {L"-", L"-"}},
                                  kFileSection,
                                  {{L"-", L"-"},
                                   {L"6 Nach Änderungsdatum sortieren [c]", L"6 Sort by date modified [c]"},
                                   {L"7 Nach Titel sortieren", L"7 Sort by title"}}});
    // -1 stands for no row: what acts on a single note disappears, and new note, import, export
    // and sorting remain.
    ExpectMenu([&] { panel.ShowNoteMenu(at, -1); }, below);
    // A right click below the last row of the list opens the same menu.
    const RECT rows = panel.Layout().rows;
    // 10 px in from the left and 5 px above the bottom of the list, which two notes do not fill.
    POINT p{rows.left + 10, rows.bottom - 5};
    ClientToScreen(panel.Hwnd(), &p);
    menus.clear();
    // WM_CONTEXTMENU carries screen coordinates, hence the conversion above.
    SendMessageW(panel.Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel.Hwnd()), MAKELPARAM(p.x, p.y));
    ASSERT_EQ(menus.size(), 1u);
    // The number of lines is enough here, as it is the same in both languages and differs from the
    // menu of a row.
    EXPECT_EQ(menus[0].size(), below.size());

    // The first panel goes before the files are deleted and a second panel takes its place in the
    // host under the same id.
    panel.Destroy();
    for (const wchar_t* id : {L"aaaaaaaaaaaa", L"bbbbbbbbbbbb"})
        DeleteFileW(NotePath(id).c_str());
    korv::CNotePanel empty;
    ASSERT_TRUE(empty.Create(host, 4001, folder, {}));
    menus.clear();
    empty.ShowNoteMenu(at, -1);
    ASSERT_EQ(menus.size(), 1u);
    const std::vector<std::wstring>& m = menus[0];
    for (size_t i : {7u, 8u, 9u})
        EXPECT_NE(m[i].find(L" [g]"), std::wstring::npos) << m[i];
    EXPECT_EQ(m[4].find(L" [g]"), std::wstring::npos) << m[4];
    empty.Destroy();
}

TEST_F(NotePanelMenus, LockEntriesFollowTheLockAndTheHeldKey) {
    // Checked before use, as the notes below need a working cipher to be stored with.
    const std::shared_ptr<korv::NoteCipher> account = korv::NoteCipher::ForWindowsAccount();
    ASSERT_TRUE(account);
    Note held = MakeNote(L"aaaaaaaaaaaa", L"Alpha", L"", 2000);
    held.lock = L"dpapi";
    ASSERT_TRUE(account->Encrypt(L"secret", held.body));
    StoreNote(folder, held);
    // This body cannot be opened, and it does not have to be: the menu goes by the lock field and
    // by whether a key is held.
    Note closed = MakeNote(L"bbbbbbbbbbbb", L"Beta", L"not a cipher", 1000);
    closed.lock = L"pw";
    StoreNote(folder, closed);
    // Set so that the greyed snippet entry below can only come from the lock and not from a
    // missing callback.
    panel.callbacks.SaveAsSnippet = [](const std::wstring&, const std::wstring&) { return true; };
    ASSERT_TRUE(Create());
    // The account-locked note opened first, so its key is held.
    ASSERT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    ASSERT_FALSE(panel.ShownLocked());
    const struct {
        int row;
        std::vector<std::wstring> lockLines;
    } cases[] = {
        {0, {L"43 Remove lock …"}},
        {1, {L"42 Unlock …", L"43 Remove lock …"}},
    };
    korvtest::UiLanguage language(L"en");
    for (const auto& c : cases) {
        menus.clear();
        panel.ShowNoteMenu(at, c.row);
        ASSERT_EQ(menus.size(), 1u);
        const std::vector<std::wstring>& m = menus[0];
        // Eight lines come before the lock entries, from new note to earlier versions. For a
        // locked note these entries stand directly in the menu, where an unlocked one has the Lock
        // submenu.
        const std::vector<std::wstring> lock(m.begin() + 8, m.begin() + 8 + static_cast<long>(c.lockLines.size()));
        EXPECT_EQ(lock, c.lockLines) << c.row;
        EXPECT_EQ(m[8 + c.lockLines.size()], L"> Color") << c.row;
        // The snippet entry is greyed in both rows, so a held key does not lift this.
        EXPECT_NE(std::find(m.begin(), m.end(), L"30 Save as snippet [g]"), m.end()) << c.row;
    }
}

TEST_F(NotePanelMenus, TrashMenuWithAndWithoutARow) {
    ASSERT_TRUE(Create());
    const MenuTable emptyTrash = {{L"3 Papierkorb leeren [g]", L"3 Empty trash [g]"}};
    // Nothing has been deleted yet, so the single entry is greyed.
    panel.SetTrashView(true);
    ExpectMenu([&] { panel.ShowNoteMenu(at, -1); }, emptyTrash);
    // Back to the normal list, where Beta can be moved to the trash, and then into the trash view
    // again.
    panel.SetTrashView(false);
    panel.TrashNote(L"bbbbbbbbbbbb");
    panel.SetTrashView(true);
    ASSERT_EQ(panel.List().Visible().size(), 1u);
    const MenuTable withRow = {{L"1 Wiederherstellen", L"1 Restore"},
                               {L"2 Endgültig löschen", L"2 Delete permanently"},
                               {L"-", L"-"},
                               {L"3 Papierkorb leeren", L"3 Empty trash"}};
    ExpectMenu([&] { panel.ShowNoteMenu(at, 0); }, withRow);
    // Opening the menu on a row selects that row, so the commands act on the note under the
    // pointer.
    EXPECT_EQ(panel.SelectedTrashId(), L"bbbbbbbbbbbb");
    // Without a row the trash has notes but no target, so restoring and deleting disappear and
    // emptying is enabled.
    ExpectMenu([&] { panel.ShowNoteMenu(at, -1); }, {{L"3 Papierkorb leeren", L"3 Empty trash"}});
    // Any right click on the list in the trash view opens the trash menu.
    const RECT rows = panel.Layout().rows;
    // 5 px below the top of the list lies the first row, the note put in the trash above.
    POINT p{rows.left + 10, rows.top + 5};
    ClientToScreen(panel.Hwnd(), &p);
    menus.clear();
    Answer(1);
    SendMessageW(panel.Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel.Hwnd()), MAKELPARAM(p.x, p.y));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].size(), withRow.size());
    // Command 1 restored the note. The view stays on the trash, and the selection is cleared
    // because its note is no longer there.
    EXPECT_TRUE(panel.List().TrashRows().empty());
    EXPECT_TRUE(panel.TrashView());
    EXPECT_TRUE(panel.SelectedTrashId().empty());
}

TEST_F(NotePanelMenus, FormatMenuAndItsAppearanceCommands) {
    ASSERT_TRUE(Create());
    HWND editor = panel.Field(korv::CNotePanel::kEditorId);
    ASSERT_NE(editor, nullptr);
    // Submenus nest two deep here, so font sizes, spacings and margins are indented by four
    // spaces. The checks show the defaults: size from the system entry, 100 % and 0 px.
    const MenuTable table = {
        {L"1 Nach Änderungsdatum sortieren [c]", L"1 Sort by date modified [c]"},
        {L"2 Nach Titel sortieren", L"2 Sort by title"},
        {L"-", L"-"},
        {L"> Aussehen", L"> Appearance"},
        {L"  10 Schriftart …", L"  10 Font …"},
        {L"  > Schriftgröße", L"  > Font size"},
        {L"    100 Standard [c]", L"    100 Default [c]"},
        {L"    101 8 pt", L"    101 8 pt"},
        {L"    102 9 pt", L"    102 9 pt"},
        {L"    103 10 pt", L"    103 10 pt"},
        {L"    104 11 pt", L"    104 11 pt"},
        {L"    105 12 pt", L"    105 12 pt"},
        {L"    106 14 pt", L"    106 14 pt"},
        {L"    107 16 pt", L"    107 16 pt"},
        {L"    108 18 pt", L"    108 18 pt"},
        {L"    109 20 pt", L"    109 20 pt"},
        {L"    110 24 pt", L"    110 24 pt"},
        {L"  > Zeilenabstand", L"  > Line spacing"},
        {L"    200 100 % [c]", L"    200 100 % [c]"},
        {L"    201 115 %", L"    201 115 %"},
        {L"    202 130 %", L"    202 130 %"},
        {L"    203 150 %", L"    203 150 %"},
        {L"    204 200 %", L"    204 200 %"},
        {L"  > Rand", L"  > Margin"},
        {L"    300 0 px [c]", L"    300 0 px [c]"},
        {L"    301 4 px", L"    301 4 px"},
        {L"    302 8 px", L"    302 8 px"},
        {L"    303 12 px", L"    303 12 px"},
        {L"    304 16 px", L"    304 16 px"},
        {L"    305 24 px", L"    305 24 px"},
        {L"  -", L"  -"},
        {L"  400 Zurücksetzen", L"  400 Reset"},
    };
    ExpectMenu([&] { panel.ShowFormatMenu(at); }, table);

    // The steps build on one another: 105 sets 12 pt, 203 adds 150 % and 305 adds 24 px, each
    // keeping what came before. 400 then puts all three back, where a size of 0 means the default.
    const struct {
        UINT command;
        int fontPt, lineSpacing, margin;
    } steps[] = {{105, 12, 100, 0}, {203, 12, 150, 0}, {305, 12, 150, 24}, {400, 0, 100, 0}};
    for (const auto& s : steps) {
        // Compared as greater than, so a command may report more than one change but not none.
        const int before = stateChanges;
        Answer(s.command);
        panel.ShowFormatMenu(at);
        const korv::NotePanelOptions o = panel.GetOptions();
        EXPECT_EQ(o.noteFontPt, s.fontPt) << s.command;
        EXPECT_EQ(o.noteLineSpacing, s.lineSpacing) << s.command;
        EXPECT_EQ(o.noteMargin, s.margin) << s.command;
        EXPECT_GT(stateChanges, before) << s.command;
        // The open note's paragraphs take the spacing: 1.5 lines is rule 5 at 30 twentieths.
        PARAFORMAT2 pf{};
        pf.cbSize = sizeof(pf);
        // Asks for the spacing only; the structure's size has to be set first, as the control uses
        // it to tell the format version.
        pf.dwMask = PFM_LINESPACING;
        // The format is reported for the selection, so the caret goes into the first paragraph.
        SendMessageW(editor, EM_SETSEL, 0, 0);
        SendMessageW(editor, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
        // The steps use 100 or 150 only, so the other branch stands for 150 %: 30 / 20 = 1.5
        // lines. Rule 0 is plain single spacing.
        if (s.lineSpacing == 100)
            EXPECT_EQ(pf.bLineSpacingRule, 0) << s.command;
        else
            EXPECT_TRUE(pf.bLineSpacingRule == 5 && pf.dyLineSpacing == 30)
                << s.command << " " << int(pf.bLineSpacingRule) << " " << pf.dyLineSpacing;
    }
    Answer(2);
    panel.ShowFormatMenu(at);
    EXPECT_EQ(panel.SortKey(), L"title");
    EXPECT_EQ(panel.List().Visible()[0].note.title, L"Alpha");
}

TEST_F(NotePanelMenus, ViewMenuCountsTagsOverCaseAndSetsTheFilter) {
    // Work and work count as one tag with three notes, shown as Alpha, the newest note, spells it.
    // home comes before Work, which an order by character code would turn round.
    Note alpha = MakeNote(L"aaaaaaaaaaaa", L"Alpha", L"first body", 2000);
    alpha.tags = {L"Work"};
    Note beta = MakeNote(L"bbbbbbbbbbbb", L"Beta", L"second body", 1000);
    beta.tags = {L"work"};
    Note gamma = MakeNote(L"cccccccccccc", L"Gamma", L"third body", 500);
    gamma.tags = {L"work", L"home"};
    for (const Note& n : {alpha, beta, gamma})
        StoreNote(folder, n);
    ASSERT_TRUE(Create());
    const MenuTable table = {
        {L"1 Alle Notizen [c]", L"1 All notes [c]"}, {L"-", L"-"}, {L"100 #home (1)", L"100 #home (1)"},
        {L"101 #Work (3)", L"101 #Work (3)"},        {L"-", L"-"}, {L"2 Archiv anzeigen", L"2 Show archive"},
        {L"3 Papierkorb anzeigen", L"3 Show trash"},
    };
    ExpectMenu([&] { panel.ShowViewMenu(at); }, table);
    korvtest::UiLanguage language(L"en");
    // Tag ids start at 100 in the order of the menu, so 100 is home, and one note carries it.
    Answer(100);
    panel.ShowViewMenu(at);
    EXPECT_EQ(panel.TagFilter(), L"home");
    ASSERT_EQ(panel.List().Visible().size(), 1u);
    // The archive switch is independent of the tag filter: afterwards both home and the archive
    // are checked.
    Answer(2);
    panel.ShowViewMenu(at);
    EXPECT_TRUE(panel.ShowArchive());
    panel.ShowViewMenu(at);
    EXPECT_EQ(LastMenu()[0], L"1 All notes");
    // The tag keeps its place and its count while it is the filter.
    EXPECT_EQ(LastMenu()[2], L"100 #home (1) [c]");
    EXPECT_EQ(LastMenu()[5], L"2 Show archive [c]");
    Answer(1);
    panel.ShowViewMenu(at);
    EXPECT_TRUE(panel.TagFilter().empty());
    Answer(3);
    panel.ShowViewMenu(at);
    EXPECT_TRUE(panel.TrashView());
    panel.ShowViewMenu(at);
    EXPECT_EQ(LastMenu().back(), L"3 Show trash [c]");
}

TEST_F(NotePanelMenus, EditorMenuAndItsCommands) {
    // Brings in the last entry, 51; the callback itself does nothing.
    panel.callbacks.ClipboardAsNote = [] {};
    ASSERT_TRUE(Create());
    // Empties the clipboard, which is why Paste is greyed. Undo, Cut and Copy are greyed since
    // nothing was typed or selected.
    ASSERT_TRUE(korvtest::SetClipboard(panel.Hwnd(), 0, nullptr, 0));
    const MenuTable table = {
        {L"1 Rückgängig [g]", L"1 Undo [g]"},
        {L"-", L"-"},
        {L"2 Ausschneiden [g]", L"2 Cut [g]"},
        {L"3 Kopieren [g]", L"3 Copy [g]"},
        {L"4 Einfügen [g]", L"4 Paste [g]"},
        {L"5 Alles auswählen", L"5 Select all"},
        {L"-", L"-"},
        {L"> Format", L"> Format"},
        {L"  20 Überschrift (erneut klicken, um die Ebene zu ändern)",
         L"  20 Heading (click again to change the level)"},
        {L"  21 Fett (Strg+B)", L"  21 Bold (Ctrl+B)"},
        {L"  22 Kursiv (Strg+I)", L"  22 Italic (Ctrl+I)"},
        {L"  23 Aufzählung (Strg+Umschalt+8)", L"  23 Bulleted list (Ctrl+Shift+8)"},
        {L"  24 Nummerierte Liste (Strg+Umschalt+7)", L"  24 Numbered list (Ctrl+Shift+7)"},
        {L"  25 Checkliste (Strg+Umschalt+9)", L"  25 Checklist (Ctrl+Shift+9)"},
        {L"  26 Link (Strg+K)", L"  26 Link (Ctrl+K)"},
        {L"-", L"-"},
        {L"51 Zwischenablage als Notiz", L"51 Clipboard as note"},
    };
    ExpectMenu([&] { panel.ShowEditorMenu(at); }, table);

    korvtest::UiLanguage language(L"en");
    // Files on the clipboard can be pasted; a selection can be cut and copied.
    ASSERT_TRUE(korvtest::SetClipboardFiles(panel.Hwnd(), {L"C:\\a.txt"}));
    // Covers "first", the text the copy below has to deliver.
    panel.SetEditorSelection(0, 5);
    panel.ShowEditorMenu(at);
    EXPECT_EQ(LastMenu()[2], L"2 Cut");
    EXPECT_EQ(LastMenu()[3], L"3 Copy");
    EXPECT_EQ(LastMenu()[4], L"4 Paste");
    Answer(3);
    panel.ShowEditorMenu(at);
    ASSERT_TRUE(OpenClipboard(panel.Hwnd()));
    const HANDLE h = GetClipboardData(CF_UNICODETEXT);
    // The text is copied out before the unlock and before the clipboard is closed, because the
    // memory belongs to the clipboard. Without a text handle the result is empty and the
    // comparison fails.
    const std::wstring copied = h ? static_cast<const wchar_t*>(GlobalLock(h)) : L"";
    if (h) GlobalUnlock(h);
    CloseClipboard();
    EXPECT_EQ(copied, L"first");
    Answer(5);
    panel.ShowEditorMenu(at);
    EXPECT_EQ(panel.GetEditorSelection().first, 0);
    // "first body" has 10 characters; the end may lie further, as a rich edit can count the
    // closing paragraph mark.
    EXPECT_GE(panel.GetEditorSelection().second, 10);

    // Task lines add the two task items.
    panel.SetEditorText(L"- [ ] open");
    panel.ShowEditorMenu(at);
    // Compares the last five lines only: the task entries stand between the format submenu and the
    // clipboard entry.
    const std::vector<std::wstring> tail(LastMenu().end() - 5, LastMenu().end());
    EXPECT_EQ(tail, (std::vector<std::wstring>{L"-", L"30 Move completed to the bottom", L"31 Delete completed", L"-",
                                               L"51 Clipboard as note"}));

    // No editor menu in the trash view.
    panel.SetTrashView(true);
    // Cleared first, so an empty list shows that no menu was opened by this call.
    menus.clear();
    panel.ShowEditorMenu(at);
    EXPECT_TRUE(menus.empty());
}

TEST_F(NotePanelMenus, LinkMenuByKindAndItsCommands) {
    const std::wstring file = dir / L"linked.txt";
    ASSERT_TRUE(korv::WriteFileAtomic(file, L"x"));
    ASSERT_TRUE(Create());
    const MenuTable full = {{L"1 Link öffnen", L"1 Open link"},
                            {L"2 Im Explorer anzeigen", L"2 Show in Explorer"},
                            {L"3 Adresse kopieren", L"3 Copy address"}};
    // The file was written above, so showing it in Explorer is offered.
    const korv::LinkTarget local{korv::LinkTarget::kLocalPath, file};
    ExpectMenu([&] { panel.ShowLinkMenu(at, local); }, full);

    // Entry 2 belongs to local paths that exist: web and mail links and a missing file leave two
    // lines, otherwise there are three.
    const struct {
        korv::LinkTarget link;
        bool show;
    } cases[] = {
        {{korv::LinkTarget::kWeb, L"https://example.org/"}, false},
        {{korv::LinkTarget::kMail, L"mailto:a@example.org"}, false},
        {{korv::LinkTarget::kLocalPath, dir / L"missing.txt"}, false},
        // Taken as present without asking the host.
        {{korv::LinkTarget::kLocalPath, L"\\\\unreachable-host\\share\\plan.txt"}, true},
        {{korv::LinkTarget::kLocalPath, file}, true},
    };
    korvtest::UiLanguage language(L"en");
    for (const auto& c : cases) {
        panel.ShowLinkMenu(at, c.link);
        // The count and the search are both checked, so a third line of another kind would not
        // pass.
        EXPECT_EQ(LastMenu().size(), c.show ? 3u : 2u) << c.link.target;
        EXPECT_EQ(std::find(LastMenu().begin(), LastMenu().end(), L"2 Show in Explorer") != LastMenu().end(), c.show)
            << c.link.target;
    }

    Answer(2);
    panel.ShowLinkMenu(at, local);
    // The first call at all: showing the menus above did not run anything in the shell.
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].verb, korv::kShellVerbSelect);
    EXPECT_EQ(shellCalls[0].path, file);

    // The address contains an escaped character, which has to reach the clipboard and the shell as
    // written, not decoded.
    const korv::LinkTarget web{korv::LinkTarget::kWeb, L"https://example.org/a%29b"};
    Answer(3);
    panel.ShowLinkMenu(at, web);
    ASSERT_TRUE(OpenClipboard(panel.Hwnd()));
    const HANDLE h = GetClipboardData(CF_UNICODETEXT);
    const std::wstring copied = h ? static_cast<const wchar_t*>(GlobalLock(h)) : L"";
    if (h) GlobalUnlock(h);
    CloseClipboard();
    EXPECT_EQ(copied, web.target);

    Answer(1);
    panel.ShowLinkMenu(at, web);
    // The second call, not the third: copying the address did not go through the shell.
    ASSERT_EQ(shellCalls.size(), 2u);
    EXPECT_EQ(shellCalls[1].verb, L"open");
    EXPECT_EQ(shellCalls[1].path, web.target);
}

TEST_F(NotePanelMenus, ContextMenuChoosesByPlaceAndKeyboard) {
    ASSERT_TRUE(Create());
    korvtest::UiLanguage language(L"en");
    // Takes a client point and sends the message a right click would cause, in screen coordinates.
    // The menus are cleared each time, so the checks see this click alone.
    const auto click = [&](POINT client) {
        POINT p = client;
        ClientToScreen(panel.Hwnd(), &p);
        menus.clear();
        SendMessageW(panel.Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel.Hwnd()), MAKELPARAM(p.x, p.y));
    };
    const RECT top = panel.Layout().topBar;
    // The middle of the top bar has no context menu.
    click({(top.left + top.right) / 2, (top.top + top.bottom) / 2});
    EXPECT_TRUE(menus.empty());

    const RECT rows = panel.Layout().rows;
    click({rows.left + 10, rows.top + 5});
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0][2], L"2 Edit title");

    const RECT editor = panel.Layout().editorSide;
    click({(editor.left + editor.right) / 2, (editor.top + editor.bottom) / 2});
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0][0], L"1 Undo [g]");

    // The menu key: the open note's row from the list, the editor menu from the editor.
    POINT where{};
    // Stands in for the fixture's seam until the end of the test because the position is needed as
    // well. It records the lines in the same way and returns 0, so no command runs. Its name hides
    // the fixture's point.
    fw::MenuTrackSeam at{[&](HMENU menu, HWND, POINT p) {
        where = p;
        std::vector<std::wstring> lines;
        korvtest::DumpMenu(menu, L"", lines);
        menus.push_back(lines);
        return 0u;
    }};
    SetFocus(panel.Hwnd());
    menus.clear();
    // -1, -1 is how Windows marks a context menu opened from the keyboard, so there is no mouse
    // position and the focus decides which menu comes.
    SendMessageW(panel.Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel.Hwnd()), MAKELPARAM(-1, -1));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0][2], L"2 Edit title");
    RECT w{};
    GetWindowRect(panel.Hwnd(), &w);
    // Without a mouse position the menu opens at a fixed offset from the panel's corner, 20 px
    // right and 40 px down.
    EXPECT_EQ(where.x, w.left + 20);
    EXPECT_EQ(where.y, w.top + 40);
    SetFocus(panel.Field(korv::CNotePanel::kEditorId));
    menus.clear();
    // The same message as before with the focus in the editor: only the focus differs, and it
    // brings the editor menu.
    SendMessageW(panel.Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel.Hwnd()), MAKELPARAM(-1, -1));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0][0], L"1 Undo [g]");
}

TEST_F(NotePanelMenus, DrawnButtonsReachTheirMenusTheReminderAndTheFormatCommands) {
    korvtest::UiLanguage language(L"en");
    ASSERT_TRUE(Create());
    ASSERT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    // Presses and releases the mouse in the middle of a drawn button, in client coordinates as
    // mouse messages need them. A button that is not there ends this lambda only, and the check
    // after the call then fails.
    const auto click = [&](int kind) {
        const int i = panel.IndexOfButton(kind);
        ASSERT_GE(i, 0) << kind;
        const RECT r = panel.Buttons()[static_cast<size_t>(i)].rect;
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(panel.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(panel.Hwnd(), WM_LBUTTONUP, 0, at);
    };

    menus.clear();
    click(korv::kButtonSort);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].front(), L"1 Sort by date modified [c]");
    click(korv::kButtonTagMenu);
    // menus is not cleared between the two clicks, so the second menu is entry 1.
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_NE(menus[1], menus[0]);

    int asked = 0;
    // Answers like a cancelled dialog; counting the calls shows that the button reached it.
    panel.reminderDialog = [&](HWND, int64_t, const std::wstring&) -> std::optional<korv::CNotePanel::ReminderAnswer> {
        ++asked;
        return std::nullopt;
    };
    click(korv::kButtonReminder);
    EXPECT_EQ(asked, 1);

    HWND editor = panel.Field(korv::CNotePanel::kEditorId);
    SendMessageW(editor, EM_SETSEL, 0, 5);
    // The format buttons use the command itself as their kind, so the same lookup finds them. Bold
    // wraps the selected characters 0 to 5 in asterisks.
    click(korv::kCmdBold);
    EXPECT_EQ(fw::WindowText(editor), L"**first** body");
}

// The hover text of the button that opens a menu goes while the menu is
// open: it would cover the menu's first entries. Its timer runs on after the
// press, so it may come up just as the menu opens; here it shows already.
TEST_F(NotePanelMenus, AButtonsHoverTextMakesWayForItsMenu) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real mouse input";
    korvtest::UiLanguage language(L"en");
    ASSERT_TRUE(Create());
    HWND tip = panel.TooltipWindow();
    ASSERT_NE(tip, nullptr);
    const int i = panel.IndexOfButton(korv::kButtonTagMenu);
    ASSERT_GE(i, 0);
    const RECT r = panel.Buttons()[static_cast<size_t>(i)].rect;
    // The middle of the button on the screen, as the real mouse is moved there. It starts 3 px to
    // the left, so there is a movement even if the pointer already rests on the spot.
    POINT screen{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(panel.Hwnd(), &screen);
    // The mouse comes to rest on the button until its hover text shows.
    ASSERT_TRUE(fakeshell::Xdotool(L"mousemove " + std::to_wstring(screen.x - 3) + L" " + std::to_wstring(screen.y) +
                                   L" mousemove " + std::to_wstring(screen.x) + L" " + std::to_wstring(screen.y)));
    // The hover text appears through a timer, so messages have to be processed while waiting.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
    EXPECT_EQ(fw::WindowText(tip), korv::Tr(1204));

    // Starts as true, so the test can pass only if the seam ran and found the hover text gone.
    bool tipShownWithMenu = true;
    int menusShown = 0;
    fw::MenuTrackSeam menu([&](HMENU, HWND, POINT) {
        ++menusShown;
        tipShownWithMenu = IsWindowVisible(tip) != FALSE;
        return 0u;
    });
    // Runs the button's action directly, without a mouse press, so the hover text has to be hidden
    // by the way to the menu and not by a click.
    panel.RunButton(korv::kButtonTagMenu);
    EXPECT_EQ(menusShown, 1);
    EXPECT_FALSE(tipShownWithMenu);
}
