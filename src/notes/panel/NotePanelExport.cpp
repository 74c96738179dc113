// Notes in and out of the area as files: export of one note or all, import of
// files and folders, a note from the clipboard, printing through the browser
// and going back to an earlier version.
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "dialogs/notes/NoteVersionsDlg.h"
#include "fw/ClockSeam.h"
#include "fw/Clipboard.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/WindowText.h"
#include "notes/store/CapturedNote.h"
#include "notes/store/NoteExport.h"
#include "notes/store/NoteFiles.h"

#include <set>

namespace korv {

namespace {

// 2 MiB, tested against the file's size before anything is read.
constexpr uint64_t kMaxImportBytes = 2097152;
constexpr uint64_t kPrintPageLifetime = 864000000000ull;  // one day in FILETIME units

// ShowVersions has only the id to give, while the history calls take a Note.
Note NoteWithId(const std::wstring& id) {
    Note n;
    n.id = id;
    return n;
}

// A kind that is neither Markdown nor text gets the third filter.
std::wstring ExportFilter(int kind) { return Tr(kind == kExportMarkdown ? 1288 : kind == kExportText ? 1289 : 1290); }

std::wstring BaseNameOf(const Note& note) { return ExportFileBaseName(NoteDisplayTitle(note, 80), L"Notiz"); }

// The separator keeps title and body apart: "ab" with "c" and "a" with "bc" would otherwise give
// the same key.
std::wstring DuplicateKey(const Note& note) { return note.title + L'\x0001' + note.body; }

// The file name without its extension; a name that is all extension stays whole.
std::wstring FallbackTitle(const std::wstring& path) {
    std::wstring name = FileNameOf(path);
    // Only the last extension goes: "plan.v2.txt" becomes "plan.v2", while ".txt" has its dot at 0
    // and stays.
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot != 0) name.resize(dot);
    return name;
}

}  // namespace

// An empty result means that the dialog was cancelled.
std::wstring PickNoteFolder(HWND owner, const std::wstring& title) {
    return fw::ShowFolderDialog(owner, title, L"").value_or(std::wstring());
}

// Versions need both a maximum above 0 and a folder to keep them in.
bool CNotePanel::VersionsOn() const { return m_history.Maximum() > 0 && !m_history.Root().empty(); }

// RequireUnlocked fills in the note or returns false, and then nothing is exported. A cancelled
// dialog ends it without a message, a failed write with one.
void CNotePanel::ExportCurrentNote(std::wstring id, int kind) {
    Note note;
    if (!RequireUnlocked(id, note)) return;
    const std::wstring extension = ExportExtension(kind);
    fw::FileDialogOptions o;
    // The extension starts with its dot, which the dialog's default extension must not have.
    o.defaultExtension = extension.substr(1);
    o.fileName = BaseNameOf(note) + extension;
    o.filter = ExportFilter(kind);
    o.overwritePrompt = true;
    o.pathMustExist = true;
    const std::optional<std::wstring> path = Modal([&] { return fw::ShowSaveFileDialog(Hwnd(), o); });
    if (!path) return;
    if (!WriteFileAtomic(*path, ExportNote(note, kind, false)))
        Inform(fw::FormatText(Tr(1284), {*path}), MB_ICONWARNING);
}

// Saved first, because the rows are what gets written and they would lack the latest edits. One
// note that fails does not stop the others.
void CNotePanel::ExportArea(int kind) {
    if (!SaveCurrentNote()) return;
    const std::wstring folder = Modal([&] { return PickNoteFolder(Hwnd(), Tr(1291)); });
    if (folder.empty()) return;
    const std::wstring extension = ExportExtension(kind);
    int written = 0;
    int failed = 0;
    int locked = 0;
    for (const NoteListRow& row : m_list.Rows()) {
        if (!row.note.lock.empty()) {
            ++locked;
            continue;
        }
        // The path is chosen just before each write, so that a note of the same title written
        // earlier in this run is seen and not overwritten.
        const std::wstring path = UniqueExportPath(folder, BaseNameOf(row.note), extension);
        if (!path.empty() && WriteFileAtomic(path, ExportNote(row.note, kind, false)))
            ++written;
        else
            ++failed;
    }
    // Locked notes are never written in the clear; the message says how many stayed out.
    std::wstring text = fw::FormatText(Tr(1283), {written, folder});
    if (locked > 0) text += L"\n\n" + fw::FormatText(Tr(1369), {locked});
    Inform(text, failed > 0 ? MB_ICONWARNING : MB_ICONINFORMATION);
}

void CNotePanel::ImportFiles() {
    fw::FileDialogOptions o;
    o.filter = Tr(1287);
    o.multiSelect = true;
    o.pathMustExist = true;
    o.fileMustExist = true;
    const std::vector<std::wstring> paths = Modal([&] { return fw::ShowOpenFileDialog(Hwnd(), o); });
    if (!paths.empty()) ImportPaths(paths);
}

void CNotePanel::ImportFolder() {
    const std::wstring folder = Modal([&] { return PickNoteFolder(Hwnd(), Tr(1292)); });
    if (!folder.empty()) ImportPaths(ListImportFiles(folder, 4, 5000));
}

// Each path ends in exactly one of imported, skipped or failed; shortened counts those of the
// imported that were cut. The open note is saved first so that the comparison with the store
// includes its edits. The list is rebuilt once at the end, not per file.
void CNotePanel::ImportPaths(const std::vector<std::wstring>& paths) {
    if (!m_storeOpen || paths.empty() || !SaveCurrentNote()) return;
    if (m_trashView) SetTrashView(false);
    std::set<std::wstring> keys;
    for (const Note& n : m_store.List(false))
        keys.insert(DuplicateKey(n));
    int imported = 0;
    int skipped = 0;
    int failed = 0;
    int shortened = 0;
    for (const std::wstring& path : paths) {
        WIN32_FILE_ATTRIBUTE_DATA a{};
        // The high half of the size has to be tested as well: a file of 4 GiB and 10 bytes has a
        // low half of 10 and would pass the limit.
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a) ||
            (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || a.nFileSizeHigh != 0 ||
            a.nFileSizeLow > kMaxImportBytes) {
            ++failed;
            continue;
        }
        // Read as note files are: UTF-16, stray bytes and older code pages too.
        std::wstring text;
        if (!ReadNoteFile(path, text)) {
            ++failed;
            continue;
        }
        // The two 32-bit halves of the file time are joined, and the note gets its time from when
        // the file was last written.
        const uint64_t written =
            (static_cast<uint64_t>(a.ftLastWriteTime.dwHighDateTime) << 32) | a.ftLastWriteTime.dwLowDateTime;
        bool cut = false;
        Note note = ImportNoteText(text, FallbackTitle(path), NoteTimeFromFileTime(written), &cut);
        if (note.title.empty() && note.body.empty()) {
            ++failed;
            continue;
        }
        const std::wstring key = DuplicateKey(note);
        if (keys.count(key) > 0) {
            ++skipped;
            continue;
        }
        if (m_store.Put(note, false) != NoteStore::kSaved) {
            ++failed;
            continue;
        }
        ++imported;
        // Added at once, so a second file with the same content in this run is skipped too.
        keys.insert(key);
        if (cut) ++shortened;
    }
    RebuildRows();
    Relayout();
    Inform(fw::FormatText(Tr(1285), {imported, skipped, failed, shortened}),
           failed > 0 || shortened > 0 ? MB_ICONWARNING : MB_ICONINFORMATION);
}

// Text on the clipboard goes before files; those become a list of links only when there is no
// text. The trash view is left only once there is a note to add, so a clipboard without one
// changes nothing.
void CNotePanel::PasteAsNote() {
    if (!m_storeOpen || !SaveCurrentNote()) return;
    std::wstring text;
    std::vector<std::wstring> paths;
    fw::ReadClipboardTextOrFiles(Hwnd(), text, paths);
    if (text.empty()) text = MarkdownLinkList(paths);
    Note note;
    if (!NoteFromCapturedText(text, L"", L"", note)) {
        Inform(Tr(1286), MB_ICONINFORMATION);
        return;
    }
    if (m_trashView) SetTrashView(false);
    if (m_store.Put(note, false) != NoteStore::kSaved) return;
    RebuildRows();
    // The open note was saved at the start; SelectNote can go to the new one without saving again.
    m_noteOpen = false;
    if (!IsTwoPane()) m_listShown = false;
    SelectNote(note.id, true);
}

// The note is written as an HTML page into a temporary folder and opened from there. Whether it is
// locked is read from the stored record, because the page holds its text in the clear either way.
void CNotePanel::PrintNote(std::wstring id) {
    Note note;
    if (!RequireUnlocked(id, note)) return;
    const std::optional<Note> stored = m_store.Get(id);
    const bool locked = stored && !stored->lock.empty();
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    // 0 is a failure, and a value above MAX_PATH is the size the buffer would have needed, not a
    // path length.
    if (n == 0 || n > MAX_PATH) return;
    const std::wstring folder = std::wstring(temp, n) + L"Korvala\\print";
    if (!EnsureDirectory(folder)) return;
    FILETIME nowTime{};
    GetSystemTimeAsFileTime(&nowTime);
    const uint64_t now = (static_cast<uint64_t>(nowTime.dwHighDateTime) << 32) | nowTime.dwLowDateTime;
    std::vector<ListedFile> files;
    ListFiles(folder, files);
    // Only pages older than a day are removed, so one printed an hour ago can still be open in the
    // browser.
    for (const ListedFile& f : files)
        if (f.modified + kPrintPageLifetime < now) DeleteFileW(f.path.c_str());
    const std::wstring path = UniqueExportPath(folder, BaseNameOf(note), L".html");
    if (path.empty() || !WriteFileAtomic(path, ExportNote(note, kExportHtml, true))) return;
    // The plain text of a locked note stays on disk only until the browser has read it.
    if (locked) {
        // Noted before the browser is started, so the page is already due for removal when it
        // opens.
        m_printPages.push_back(PrintPage{path, fw::TickCount() + kLockedPrintPageMs});
        StartTimer(kTimerPrintPages, kPrintPageCheckMs);
    }
    ShellOpen({Hwnd(), L"open", path});
}

// Deletes the pages whose time has come, or tries each one once when all is set. A file already
// gone counts as done, or it would be tried without end. With all set the list ends empty even if
// a delete failed; the one-day limit in PrintNote is then what removes that page.
void CNotePanel::SweepPrintPages(bool all) {
    const uint64_t now = fw::TickCount();
    std::vector<PrintPage> kept;
    for (PrintPage& page : m_printPages) {
        // A page the browser still holds open is tried again at the next tick.
        if ((all || now >= page.due) && (DeleteFileW(page.path.c_str()) || IsKnownMissing(page.path))) continue;
        if (!all) kept.push_back(std::move(page));
    }
    m_printPages = std::move(kept);
    if (m_printPages.empty()) StopTimer(kTimerPrintPages);
}

// Returns the time of the chosen version, with 0 for none, so ShowVersions treats 0 as cancelled.
// A set versionsDialog takes the place of the real dialog.
int64_t CNotePanel::RunVersionsDialog(HWND parent, const std::vector<NoteVersion>& versions,
                                      const VersionReader& reader) {
    if (versionsDialog) return versionsDialog(parent, versions, reader);
    CNoteVersionsDlg dialog(versions, reader, parent);
    return dialog.Run() == IDOK ? dialog.time : 0;
}

void CNotePanel::ShowVersions(std::wstring id) {
    if (!VersionsOn() || !SaveCurrentNote()) return;
    SelectNote(id, false);
    // SelectNote can refuse, for instance when the note is no longer in the store, so the open
    // note is checked before its versions are shown.
    if (!m_noteOpen || m_note.id != id) return;
    if (m_shownLocked) {
        UnlockWithPassword(id);
        if (m_shownLocked) return;
    }
    // The id is copied into the reader, which the dialog calls for the text of a version.
    const VersionReader reader = [this, id](int64_t timestamp, std::wstring& text) {
        return ReadVersionText(id, timestamp, text);
    };
    const NoteMark mark = MarkNote(id);
    const int64_t chosen = Modal([&] { return RunVersionsDialog(Hwnd(), m_history.List(NoteWithId(id)), reader); });
    if (chosen == 0 || !StillAsMarked(mark)) return;
    Note version;
    if (!m_history.Restore(NoteWithId(id), chosen, version)) return;
    std::wstring body = version.body;
    // A version kept while the note was locked is encrypted and opened with the key held now. If
    // that does not fit, the note stays as it is.
    if (!version.lock.empty()) {
        const std::shared_ptr<NoteCipher> key = KeyOf(id);
        if (!key || key->Decrypt(version.body, body) != NoteCipher::kOpened) {
            Inform(Tr(1347), MB_ICONWARNING);
            return;
        }
    }
    // Only title, tags and body go back. The note keeps its present lock, and the save in there
    // encrypts the body again if it has one.
    TakeBackText(version.title, version.tags, body);
}

}  // namespace korv
