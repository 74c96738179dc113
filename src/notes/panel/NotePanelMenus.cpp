// The panel's pop-up menus: built on the spot from the state at the moment
// they open, the chosen command acted on at once.
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/PopupMenu.h"
#include "notes/panel/NoteColors.h"
#include "notes/store/MarkdownLines.h"

#include <richedit.h>

#include <algorithm>
#include <map>

namespace korv {

namespace {

// Commands of the note menu.
enum NoteMenuCommand : UINT {
    kNmNew = 1,
    kNmEditTitle = 2,
    kNmDuplicate = 3,
    kNmPin = 4,
    kNmDelete = 5,
    kNmSortModified = 6,
    kNmSortTitle = 7,
    kNmTasksDown = 8,
    kNmTasksDelete = 9,
    kNmArchive = 10,
    kNmVersions = 11,
    // The three export commands are consecutive, because their distance from the first is passed
    // on as the format number: Md is 0, Txt 1 and Html 2. The kNmArea commands follow the same
    // order for the same reason.
    kNmExportMd = 20,
    kNmExportTxt = 21,
    kNmExportHtml = 22,
    kNmPrint = 23,
    kNmImportFiles = 24,
    kNmImportFolder = 25,
    kNmPaste = 26,
    kNmAreaMd = 27,
    kNmAreaTxt = 28,
    kNmAreaHtml = 29,
    kNmSnippet = 30,
    kNmDesktop = 31,
    kNmLockAccount = 40,
    kNmLockPassword = 41,
    kNmUnlock = 42,
    kNmRemoveLock = 43,
    // These three are also added to the editor menu, so their values must stay different from
    // those in EditorMenuCommand as well.
    kNmQuickNote = 50,
    kNmClipboardNote = 51,
    kNmBackup = 52,
    // Color i of NoteColorNames() gets the command 201 + i, which leaves room for 99 names before
    // the move commands begin at 300.
    kNmColorNone = 200,
    kNmMoveFirst = 300,
    // Lies above the last possible move command, so it can't be taken for an area.
    kNmNoOtherArea = 399,
};

// Bounds the menu parts whose length depends on the user's data. With 90 entries the areas use the
// commands 300 to 389, below kNmNoOtherArea, and the tags use 100 to 189.
constexpr size_t kMaxMenuEntries = 90;

enum TrashMenuCommand : UINT { kTmRestore = 1, kTmDelete = 2, kTmEmpty = 3 };

enum FormatMenuCommand : UINT {
    kFmSortModified = 1,
    kFmSortTitle = 2,
    kFmFont = 10,
    // This and the next two are the starts of ranges: the index in the matching table is added to
    // them. Each table must stay under 100 entries to keep out of the next range.
    kFmSizeFirst = 100,
    kFmSpacingFirst = 200,
    kFmMarginFirst = 300,
    kFmReset = 400,
};

// 0 has a caption of its own in the menu instead of a point size, and it is the value that a reset
// puts back.
constexpr int kFontSizes[] = {0, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24};
constexpr int kLineSpacings[] = {100, 115, 130, 150, 200};
constexpr int kMargins[] = {0, 4, 8, 12, 16, 24};

// Tags come last because their number is open: the command 100 + i stands for the tag at index i
// of the menu.
enum ViewMenuCommand : UINT { kVmAll = 1, kVmArchive = 2, kVmTrash = 3, kVmTagFirst = 100 };

enum EditorMenuCommand : UINT {
    kEmUndo = 1,
    kEmCut = 2,
    kEmCopy = 3,
    kEmPaste = 4,
    kEmSelectAll = 5,
    // The range is walked from first to last to build the submenu, with captions taken from
    // consecutive texts. A new command in it needs its text at the same position.
    kEmFormatFirst = 20,
    kEmFormatLast = 26,
    kEmTasksDown = 30,
    kEmTasksDelete = 31,
};

enum LinkMenuCommand : UINT { kLmOpen = 1, kLmShow = 2, kLmCopy = 3 };

std::wstring Decimal(int v, const wchar_t* unit) { return std::to_wstring(v) + unit; }

}  // namespace

// The main window's note commands that the note and editor menus offer.
void CNotePanel::AddMainWindowItems(fw::PopupMenu& menu) const {
    // The separator is added only when at least one item follows it, so the menu can't end in a
    // bare line.
    if (callbacks.NewQuickNote || callbacks.ClipboardAsNote || callbacks.BackupNotes) menu.AddSeparator();
    if (callbacks.NewQuickNote) menu.AddItem(kNmQuickNote, Tr(1238));
    if (callbacks.ClipboardAsNote) menu.AddItem(kNmClipboardNote, Tr(1239));
    if (callbacks.BackupNotes) menu.AddItem(kNmBackup, Tr(1293));
}

// Whatever is not one of the first two commands ends at BackupNotes, so callers must pass only the
// three commands that AddMainWindowItems adds.
void CNotePanel::RunMainWindowCommand(UINT command) {
    const std::function<void()>& fn = command == kNmQuickNote       ? callbacks.NewQuickNote
                                      : command == kNmClipboardNote ? callbacks.ClipboardAsNote
                                                                    : callbacks.BackupNotes;
    if (fn) fn();
}

void CNotePanel::OnContextMenu(HWND, POINT screen) {
    const bool editorPane = m_noteOpen && !m_trashView && !IsRectEmpty(&m_layout.editorSide);
    int row = -1;
    // Windows sends -1, -1 when the menu is asked for by keyboard, so there is no mouse position
    // and the place is worked out from the focus.
    if (screen.x == -1 && screen.y == -1) {
        if (editorPane && m_editor && GetFocus() == m_editor) {
            const std::pair<int, int> sel = GetEditorSelection();
            POINTL caret{};
            // The rich edit form of this message writes the point through wParam and takes the
            // character index in lParam. The end of the selection is used, in the editor's client
            // coordinates.
            SendMessageW(m_editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&caret), sel.second);
            POINT at{caret.x, caret.y};
            ClientToScreen(m_editor, &at);
            ShowEditorMenu(at);
            return;
        }
        // Without an open note the row is -1, and the menu then holds only the commands that need
        // no note.
        row = m_noteOpen ? FindRow(m_note.id) : -1;
        RECT w{};
        GetWindowRect(Hwnd(), &w);
        ShowNoteMenu(POINT{w.left + Scale(20), w.top + Scale(40)}, row);
        return;
    }
    POINT client = screen;
    ScreenToClient(Hwnd(), &client);
    if (editorPane && PtInRect(&m_layout.editorSide, client)) {
        ShowEditorMenu(screen);
        return;
    }
    // A click outside both sides, such as on the top bar, opens no menu.
    if (IsRectEmpty(&m_layout.listSide) || !PtInRect(&m_layout.listSide, client)) return;
    ShowNoteMenu(screen, RowAt(client));
}

// Builds the menu, waits for the choice and runs it in one go. A row of -1 leaves out the part
// about a single note. The commands are tested by range first, for colors and areas, and by value
// after that.
void CNotePanel::ShowNoteMenu(POINT screen, int row) {
    if (m_trashView) {
        ShowTrashMenu(screen, row);
        return;
    }
    const auto& rows = m_list.Visible();
    // An index past the end is treated as no row instead of being read.
    if (row >= static_cast<int>(rows.size())) row = -1;
    // The row's note as it is now: the commands act on it after the menu closed.
    const NoteListRow* r = row >= 0 ? &rows[static_cast<size_t>(row)] : nullptr;
    const Note note = r ? r->note : Note();
    const std::wstring id = note.id;
    // Kept so that the command does what its caption said when the menu opened.
    const bool archivedAtMenu = note.archived;
    std::vector<AreaPair> areas;

    fw::PopupMenu menu;
    menu.AddItem(kNmNew, Tr(1165));
    if (r) {
        menu.AddSeparator();
        menu.AddItem(kNmEditTitle, Tr(1172));
        menu.AddItem(kNmDuplicate, Tr(1171));
        menu.AddItem(kNmPin, Tr(note.pinned ? 1176 : 1175));
        menu.AddItem(kNmArchive, Tr(note.archived ? 1208 : 1207));
        // Greyed only when there is nothing to pin to: the note has no desktop and the panel's
        // m_desktop is empty. A pinned note can be released in either case.
        menu.AddItem(kNmDesktop, Tr(note.desktop.empty() ? 1310 : 1311), note.desktop.empty() && m_desktop.empty(),
                     false);
        menu.AddItem(kNmVersions, Tr(1264), !VersionsOn(), false);
        if (note.lock.empty()) {
            fw::PopupMenu lock;
            lock.AddItem(kNmLockAccount, Tr(1340));
            lock.AddItem(kNmLockPassword, Tr(1341));
            menu.AddSubmenu(Tr(1339), std::move(lock));
        } else {
            // With a key at hand the note can be read already, so unlocking is not offered.
            // Removing the lock is offered either way, since RemoveLock asks for the key itself
            // when there is none.
            if (!KeyOf(id)) menu.AddItem(kNmUnlock, Tr(1342));
            menu.AddItem(kNmRemoveLock, Tr(1343));
        }
        fw::PopupMenu colors;
        colors.AddItem(kNmColorNone, Tr(1210), false, note.color.empty());
        const std::vector<std::wstring>& names = NoteColorNames();
        // Names and texts run in parallel: name i is shown with text 1211 + i, so a name added or
        // moved needs its text at the same place.
        for (size_t i = 0; i < names.size(); ++i)
            colors.AddItem(kNmColorNone + 1 + static_cast<UINT>(i), Tr(1211 + static_cast<int>(i)), false,
                           note.color == names[i]);
        menu.AddSubmenu(Tr(1209), std::move(colors));
        if (callbacks.ListNoteAreas) areas = callbacks.ListNoteAreas();
        // Cut before the submenu is built, so that the menu and the lookup after the choice use
        // the same list.
        if (areas.size() > kMaxMenuEntries) areas.resize(kMaxMenuEntries);
        fw::PopupMenu move;
        for (size_t i = 0; i < areas.size(); ++i)
            move.AddItem(kNmMoveFirst + static_cast<UINT>(i),
                         areas[i].second.empty() ? areas[i].first : areas[i].second);
        // A greyed entry stands in when there is no other area, so the submenu does not open
        // empty.
        if (areas.empty()) move.AddItem(kNmNoOtherArea, Tr(1219), true, false);
        menu.AddSubmenu(Tr(1218), std::move(move));
        fw::PopupMenu exports;
        exports.AddItem(kNmExportMd, Tr(1272));
        exports.AddItem(kNmExportTxt, Tr(1273));
        exports.AddItem(kNmExportHtml, Tr(1274));
        menu.AddSubmenu(Tr(1271), std::move(exports));
        menu.AddItem(kNmPrint, Tr(1275));
        // The stored body of a locked note is cipher text, which is of no use as a snippet.
        menu.AddItem(kNmSnippet, Tr(1332), !note.lock.empty() || !callbacks.SaveAsSnippet, false);
        menu.AddItem(kNmDelete, Tr(1173));
        if (r->tasksTotal > 0) {
            menu.AddSeparator();
            menu.AddItem(kNmTasksDown, Tr(1193));
            menu.AddItem(kNmTasksDelete, Tr(1194));
        }
    }
    menu.AddSeparator();
    fw::PopupMenu files;
    // Asks for all rows and not the visible ones, because a search that finds nothing should not
    // grey out the export of the area.
    const bool none = m_list.Rows().empty();
    files.AddItem(kNmImportFiles, Tr(1277));
    files.AddItem(kNmImportFolder, Tr(1278));
    files.AddItem(kNmPaste, Tr(1279));
    files.AddSeparator();
    files.AddItem(kNmAreaMd, Tr(1280), none, false);
    files.AddItem(kNmAreaTxt, Tr(1281), none, false);
    files.AddItem(kNmAreaHtml, Tr(1282), none, false);
    menu.AddSubmenu(Tr(1276), std::move(files));
    menu.AddSeparator();
    menu.AddItem(kNmSortModified, Tr(1169), false, m_sort == L"modified");
    menu.AddItem(kNmSortTitle, Tr(1170), false, m_sort == L"title");
    AddMainWindowItems(menu);

    // The rows may be rebuilt while the menu is open, so r and rows are not used from here on. The
    // copies in note, id and areas carry what the commands need.
    const UINT command = TrackMenu(menu, screen);
    // The lower bound is exclusive because 200 itself means no color and is handled in the switch.
    // The command 203 gives 203 - 200 - 1 = 2, the third name.
    if (command > kNmColorNone && command <= kNmColorNone + NoteColorNames().size()) {
        SetNoteColor(id, NoteColorNames()[command - kNmColorNone - 1]);
        return;
    }
    // With no areas the range is empty, and kNmNoOtherArea falls through to the default below.
    if (command >= kNmMoveFirst && command < kNmMoveFirst + areas.size()) {
        MoveNoteToOtherArea(id, areas[command - kNmMoveFirst]);
        return;
    }
    switch (command) {
        case kNmNew:
            NewNote();
            break;
        case kNmEditTitle:
            EditTitleOf(id);
            break;
        case kNmDuplicate:
            DuplicateNote(id);
            break;
        case kNmPin:
            TogglePinned(id);
            break;
        case kNmDelete:
            TrashNote(id);
            break;
        case kNmSortModified:
            SetSort(L"modified");
            break;
        case kNmSortTitle:
            SetSort(L"title");
            break;
        case kNmTasksDown:
        case kNmTasksDelete:
            // Only on the note the menu was opened for: a failed opening leaves another one open.
            SelectNote(id, false);
            if (m_noteOpen && m_note.id == id) RunTaskCommand(command == kNmTasksDelete);
            break;
        case kNmArchive:
            SetArchived(id, !archivedAtMenu);
            break;
        case kNmVersions:
            ShowVersions(id);
            break;
        case kNmExportMd:
        case kNmExportTxt:
        case kNmExportHtml:
            ExportCurrentNote(id, static_cast<int>(command - kNmExportMd));
            break;
        case kNmPrint:
            PrintNote(id);
            break;
        case kNmImportFiles:
            ImportFiles();
            break;
        case kNmImportFolder:
            ImportFolder();
            break;
        case kNmPaste:
            PasteAsNote();
            break;
        case kNmAreaMd:
        case kNmAreaTxt:
        case kNmAreaHtml:
            ExportArea(static_cast<int>(command - kNmAreaMd));
            break;
        case kNmSnippet:
            SaveAsSnippetOf(id);
            break;
        case kNmDesktop:
            ToggleDesktopPin(id);
            break;
        case kNmLockAccount:
        case kNmLockPassword:
            LockNote(id, command == kNmLockPassword);
            break;
        case kNmUnlock:
            UnlockWithPassword(id);
            break;
        case kNmRemoveLock:
            RemoveLock(id);
            break;
        case kNmQuickNote:
        case kNmClipboardNote:
        case kNmBackup:
            RunMainWindowCommand(command);
            break;
        case kNmColorNone:
            SetNoteColor(id, L"");
            break;
        default:
            break;
    }
}

// The note is opened before the relayout, because the layout shows the editor side of a single
// pane only for an open note. If nothing could be opened, the layout brings the list back and the
// focus stays where it is.
void CNotePanel::EditTitleOf(const std::wstring& id) {
    if (!IsTwoPane()) m_listShown = false;
    SelectNote(id, false);
    Relayout();
    NotifyStateChanged();
    if (m_noteOpen && m_title && IsWindowVisible(m_title)) {
        SetFocus(m_title);
        SendMessageW(m_title, EM_SETSEL, 0, -1);
        SendMessageW(m_title, EM_SCROLLCARET, 0, 0);
    }
}

void CNotePanel::SaveAsSnippetOf(const std::wstring& id) {
    // Saved first, since the text is read from the store and would otherwise lack what was typed
    // last.
    if (!callbacks.SaveAsSnippet || !SaveCurrentNote()) return;
    const std::optional<Note> note = m_store.Get(id);
    // The lock is tested on the stored note, as it may have changed since the menu greyed its
    // item.
    if (note && note->lock.empty()) callbacks.SaveAsSnippet(NoteDisplayTitle(*note, 60), note->body);
}

// The clicked row becomes the selected one, so the user sees which note the commands are about.
// Its id is copied before the menu opens and stays valid if the rows change.
void CNotePanel::ShowTrashMenu(POINT screen, int row) {
    const auto& rows = m_list.Visible();
    if (row >= static_cast<int>(rows.size())) row = -1;
    std::wstring id;
    fw::PopupMenu menu;
    if (row >= 0) {
        id = rows[static_cast<size_t>(row)].note.id;
        m_selectedTrash = id;
        if (Hwnd()) InvalidateRect(Hwnd(), &m_layout.listSide, FALSE);
        menu.AddItem(kTmRestore, Tr(1242));
        menu.AddItem(kTmDelete, Tr(1243));
        menu.AddSeparator();
    }
    // Depends on the whole trash and not on the visible rows, so a search does not grey it out
    // while notes are still there.
    menu.AddItem(kTmEmpty, Tr(1244), m_list.TrashRows().empty(), false);
    switch (TrackMenu(menu, screen)) {
        case kTmRestore:
            RestoreTrashedNote(id);
            break;
        case kTmDelete:
            DeleteForever(id);
            break;
        case kTmEmpty:
            EmptyTrash();
            break;
        default:
            break;
    }
}

// Sorting and the font dialog return on their own. Size, spacing, margin and reset only change
// members and meet at the end, where the new look is applied once.
void CNotePanel::ShowFormatMenu(POINT screen) {
    fw::PopupMenu menu;
    menu.AddItem(kFmSortModified, Tr(1169), false, m_sort == L"modified");
    menu.AddItem(kFmSortTitle, Tr(1170), false, m_sort == L"title");
    menu.AddSeparator();
    fw::PopupMenu look;
    look.AddItem(kFmFont, Tr(1314));
    fw::PopupMenu sizes;
    for (size_t i = 0; i < std::size(kFontSizes); ++i)
        sizes.AddItem(kFmSizeFirst + static_cast<UINT>(i),
                      kFontSizes[i] == 0 ? Tr(1316) : Decimal(kFontSizes[i], L" pt"), false, m_fontPt == kFontSizes[i]);
    look.AddSubmenu(Tr(1315), std::move(sizes));
    fw::PopupMenu spacings;
    for (size_t i = 0; i < std::size(kLineSpacings); ++i)
        spacings.AddItem(kFmSpacingFirst + static_cast<UINT>(i), Decimal(kLineSpacings[i], L" %"), false,
                         m_lineSpacing == kLineSpacings[i]);
    look.AddSubmenu(Tr(1317), std::move(spacings));
    fw::PopupMenu margins;
    for (size_t i = 0; i < std::size(kMargins); ++i)
        margins.AddItem(kFmMarginFirst + static_cast<UINT>(i), Decimal(kMargins[i], L" px"), false,
                        m_margin == kMargins[i]);
    look.AddSubmenu(Tr(1318), std::move(margins));
    look.AddSeparator();
    look.AddItem(kFmReset, Tr(1319));
    menu.AddSubmenu(Tr(1313), std::move(look));

    const UINT command = TrackMenu(menu, screen);
    // Tests a half-open range. The command 203 lies in the one that starts at 200 with 5 entries,
    // so index 3 is taken, a spacing of 150 %.
    const auto in = [&](UINT first, size_t count) { return command >= first && command < first + count; };
    if (command == kFmSortModified || command == kFmSortTitle) {
        SetSort(command == kFmSortModified ? L"modified" : L"title");
        return;
    }
    if (command == kFmFont) {
        ChooseEditorFont();
        return;
    }
    if (in(kFmSizeFirst, std::size(kFontSizes))) {
        m_fontPt = kFontSizes[command - kFmSizeFirst];
    } else if (in(kFmSpacingFirst, std::size(kLineSpacings))) {
        m_lineSpacing = kLineSpacings[command - kFmSpacingFirst];
    } else if (in(kFmMarginFirst, std::size(kMargins))) {
        m_margin = kMargins[command - kFmMarginFirst];
    } else if (command == kFmReset) {
        m_fontFace.clear();
        // These values are also entries of the tables above, so the menu ticks them after a reset.
        m_fontPt = 0;
        m_lineSpacing = 100;
        m_margin = 0;
    } else {
        // Closing the menu without a choice must not format the editor again.
        return;
    }
    ApplyParagraphFormat();
    RefreshAppearance();
}

void CNotePanel::ShowViewMenu(POINT screen) {
    struct TagEntry {
        std::wstring shown;
        int count = 0;
    };
    // Keyed by the lower-case tag, so spellings that differ only in case share one entry. The map
    // also puts the menu in the order of these keys.
    std::map<std::wstring, TagEntry> tags;
    for (const NoteListRow& row : m_list.Rows())
        for (const std::wstring& tag : row.tagList) {
            TagEntry& e = tags[ToLower(tag)];
            // The count is tested before it grows, so the first spelling met is the one shown.
            // Rows tagged Work, work and WORK give one entry, #Work (3).
            if (e.count++ == 0) e.shown = tag;
        }
    std::vector<std::wstring> keys;
    fw::PopupMenu menu;
    menu.AddItem(kVmAll, Tr(1205), false, m_tagFilter.empty());
    if (!tags.empty()) menu.AddSeparator();
    for (const auto& [key, entry] : tags) {
        // Further tags are left out of the menu, in key order, once the limit is reached.
        if (keys.size() >= kMaxMenuEntries) break;
        // The command is formed from the number of keys before this one is added, so the first tag
        // gets 100 and is found again at keys[0].
        menu.AddItem(kVmTagFirst + static_cast<UINT>(keys.size()),
                     L"#" + entry.shown + L" (" + std::to_wstring(entry.count) + L")", false, m_tagFilter == key);
        keys.push_back(key);
    }
    menu.AddSeparator();
    menu.AddItem(kVmArchive, Tr(1206), false, m_showArchive);
    menu.AddItem(kVmTrash, Tr(1245), false, m_trashView);

    const UINT command = TrackMenu(menu, screen);
    if (command == kVmTrash) {
        SetTrashView(!m_trashView);
        return;
    }
    if (command == kVmAll)
        m_tagFilter.clear();
    else if (command == kVmArchive)
        m_showArchive = !m_showArchive;
    else if (command >= kVmTagFirst && command < kVmTagFirst + keys.size())
        m_tagFilter = keys[command - kVmTagFirst];
    else
        return;
    // The offset belongs to the old rows. The relayout goes before ApplyFilter, because the clamp
    // and the repaint in there read the rectangles of the layout.
    m_scroll = 0;
    Relayout();
    ApplyFilter();
    NotifyStateChanged();
}

void CNotePanel::ShowEditorMenu(POINT screen) {
    if (!m_noteOpen || m_trashView || IsRectEmpty(&m_layout.editorSide) || !m_editor) return;
    const std::pair<int, int> sel = GetEditorSelection();
    const bool empty = sel.first == sel.second;
    // Copied files count as well as text, since the paste is left to the editor.
    const bool canPaste = IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT) ||
                          IsClipboardFormatAvailable(CF_HDROP);
    // 1200 is the code page number of UTF-16. The precise count is asked for because the default
    // may be an estimate, and the item below depends on telling 0 from 1.
    GETTEXTLENGTHEX len{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT length = SendMessageW(m_editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&len), 0);

    fw::PopupMenu menu;
    menu.AddItem(kEmUndo, Tr(227), SendMessageW(m_editor, EM_CANUNDO, 0, 0) == 0, false);
    menu.AddSeparator();
    menu.AddItem(kEmCut, Tr(1361), empty, false);
    menu.AddItem(kEmCopy, Tr(1362), empty, false);
    menu.AddItem(kEmPaste, Tr(1363), !canPaste, false);
    menu.AddItem(kEmSelectAll, Tr(1364), length < 1, false);
    menu.AddSeparator();
    fw::PopupMenu format;
    for (UINT c = kEmFormatFirst; c <= kEmFormatLast; ++c)
        format.AddItem(c, Tr(1179 + static_cast<int>(c - kEmFormatFirst)));
    menu.AddSubmenu(Tr(1365), std::move(format));
    // Counted in the editor's present text and not in the list row, which may lag behind the
    // typing.
    if (CountTasks(GetEditorText()).all > 0) {
        menu.AddSeparator();
        menu.AddItem(kEmTasksDown, Tr(1193));
        menu.AddItem(kEmTasksDelete, Tr(1194));
    }
    AddMainWindowItems(menu);

    const UINT command = TrackMenu(menu, screen);
    if (command >= kEmFormatFirst && command <= kEmFormatLast) {
        // The editor's format commands are numbered from 10, so the menu's 20 to 26 become 10 to
        // 16.
        ApplyFormatCommand(static_cast<int>(command) - 10);
        return;
    }
    // The editor's own handling of these applies, its paste included.
    constexpr struct {
        UINT command;
        UINT message;
    } kEditorMessages[] = {{kEmUndo, WM_UNDO}, {kEmCut, WM_CUT}, {kEmCopy, WM_COPY}, {kEmPaste, WM_PASTE}};
    for (const auto& e : kEditorMessages)
        if (e.command == command) {
            SendMessageW(m_editor, e.message, 0, 0);
            return;
        }
    switch (command) {
        case kEmSelectAll:
            // 0 to -1 selects the whole text.
            SetEditorSelection(0, -1);
            break;
        case kEmTasksDown:
        case kEmTasksDelete:
            RunTaskCommand(command == kEmTasksDelete);
            break;
        case kNmQuickNote:
        case kNmClipboardNote:
        case kNmBackup:
            RunMainWindowCommand(command);
            break;
        default:
            break;
    }
}

void CNotePanel::ShowLinkMenu(POINT screen, const LinkTarget& link) {
    // Only local paths are resolved. For other links the result stays empty, which makes present
    // false and drops the item that shows the file in its folder.
    const std::wstring resolved = link.kind == LinkTarget::kLocalPath ? ResolveLinkTarget(link.target) : L"";
    // A network path is taken as there: asking an unreachable host would stall the menu.
    const bool present = !resolved.empty() && (IsNetworkPath(resolved) || PathExists(resolved));
    fw::PopupMenu menu;
    menu.AddItem(kLmOpen, Tr(1195));
    if (present) menu.AddItem(kLmShow, Tr(1196));
    menu.AddItem(kLmCopy, Tr(1197));
    switch (TrackMenu(menu, screen)) {
        case kLmOpen:
            OpenLink(link);
            break;
        case kLmShow:
            ShellOpen({Hwnd(), kShellVerbSelect, resolved});
            break;
        case kLmCopy:
            // Copies the target as written in the note, not the resolved path.
            CopyToClipboard(link.target);
            break;
        default:
            break;
    }
}

// Gives up without a message when the clipboard can't be opened, for instance while another
// program holds it. The old contents are then kept.
void CNotePanel::CopyToClipboard(const std::wstring& text) {
    if (!OpenClipboard(Hwnd())) return;
    // Must come before SetClipboardData, because it makes this window the owner of the clipboard.
    EmptyClipboard();
    // One character more for the closing null, which the format requires: three letters take 4 * 2
    // = 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // The clipboard takes only movable memory, hence the lock to get a pointer for the copy.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* p = GlobalLock(block)) {
            memcpy(p, text.c_str(), bytes);
            GlobalUnlock(block);
            // Once SetClipboardData succeeds the block belongs to the system and must not be freed
            // here. After a failure it is still ours.
            if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
        } else {
            GlobalFree(block);
        }
    }
    // Reached on each path after the opening, failed allocations included, since an open clipboard
    // would block other programs.
    CloseClipboard();
}

// The editor's own commands fill these.

}  // namespace korv
