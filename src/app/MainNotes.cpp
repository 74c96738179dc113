// Text from anywhere on the desktop turned into notes of the notes areas, all
// notes backed up into one ZIP archive, and the reminder alerts of due notes.
#include "app/MainWnd.h"

#include "area/AreaWnd.h"
#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "dialogs/notes/QuickNoteDlg.h"
#include "dialogs/notes/ReminderAlertDlg.h"
#include "fw/Clipboard.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/ModalDepth.h"
#include "notes/store/CapturedNote.h"
#include "notes/store/NoteExport.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteMigration.h"
#include "notes/store/NoteRecovery.h"
#include "notes/store/NoteStore.h"
#include "notes/store/ZipWriter.h"
#include "widgets/notes/NotesWidget.h"

#include <cwchar>
#include <set>

namespace korv {

namespace {

// Turns text from the quick-note dialog or the clipboard into a note and adds it to one notes
// area. The backup and the notice about kept texts instead read the folders below Notes in the
// data directory, one per area id, and include the areas of inactive profiles. NotesHousekeeping
// runs on a timer and opens at most one reminder alert per call. An answer to the alert either
// sets a time in m_snoozes, keyed by area and note, which holds the next alert back, or goes to
// FinishReminder, which moves or ends the reminder.
constexpr int kNoNotesAreaToastMs = 7000;
constexpr int kNoteSavedToastMs = 3000;
constexpr int kNothingToSaveToastMs = 4000;
constexpr int kNoteFailedToastMs = 4000;
constexpr int kWriteFailedToastMs = 5000;
constexpr int kBackedUpToastMs = 6000;
constexpr int kKeptTextsToastMs = 12000;
constexpr int kReminderFailedToastMs = 6000;
constexpr size_t kKeptTextsNamed = 3;
constexpr int64_t kSnoozeSeconds = 600;
constexpr unsigned kBackupTitleChars = 80;

int64_t NowSeconds() { return NowUnixMs() / 1000; }

// The window title of the foreground window when it belongs to another program.
std::wstring ForeignForegroundTitle() {
    HWND foreground = GetForegroundWindow();
    if (!foreground) return L"";
    DWORD pid = 0;
    GetWindowThreadProcessId(foreground, &pid);
    // A window of this program gives an empty title, so a note never names the program itself as
    // its source.
    if (pid == GetCurrentProcessId()) return L"";
    wchar_t title[256] = {};
    GetWindowTextW(foreground, title, 256);
    return title;
}

// The name itself, or with " (2)", " (3)" ... the first one not yet taken
// (compared in lower case); the chosen one is taken from then on.
std::wstring UniqueName(const std::wstring& name, std::set<std::wstring>& taken) {
    std::wstring candidate = name;
    // With "ideas" and "ideas (2)" taken, "Ideas" tries " (2)", finds it taken and becomes "Ideas
    // (3)". Lower case is compared because Windows file names normally ignore case, so such names
    // would collide when unpacked.
    for (int n = 2; taken.count(ToLower(candidate)); ++n)
        candidate = name + L" (" + std::to_wstring(n) + L")";
    taken.insert(ToLower(candidate));
    return candidate;
}

struct BackupFolder {
    std::wstring areaId;
    std::wstring folder;
};

}  // namespace

void CMainWnd::MigrateNoteTexts() {
    const MigrationCounts counts = MigrateAllNoteTexts(m_store.config, m_store.DataDir() + L"\\Notes");
    if (counts.moved > 0)
        Log::Write(Log::kInfo,
                   L"Notizen: " + std::to_wstring(counts.moved) + L" Bereich(e) in den Notizspeicher uebernommen");
    if (counts.failed > 0)
        Log::Write(Log::kWarn, L"Notizen: " + std::to_wstring(counts.failed) +
                                   L" Bereich(e) nicht uebernommen, neuer Versuch beim naechsten Start");
    // Areas counted as empty also lead to a save; a run with nothing but failures leaves the
    // configuration file as it is.
    if (counts.moved + counts.empty > 0) SaveConfig();
}

std::vector<std::pair<std::wstring, std::wstring>> CMainWnd::NotesAreas() const { return OtherNotesAreas(L""); }

// Prefers the area stored from the last quick note, as long as it is still in the list. Otherwise
// the first area is taken, and an empty list gives an empty id.
std::wstring CMainWnd::PreferredNoteArea(const std::vector<std::pair<std::wstring, std::wstring>>& areas) const {
    for (const auto& [id, title] : areas)
        if (id == m_store.config.noteQuickArea) return id;
    return areas.empty() ? L"" : areas.front().first;
}

std::wstring CMainWnd::NoteAreaLabel(const std::wstring& areaId) const {
    for (const AreaCfg& area : m_store.config.areas)
        if (area.id == areaId) return area.title.empty() ? areaId : area.title;
    return areaId;
}

// False covers two cases, text that makes no note and a note that could not be added; the dialog's
// callback passes it on without telling them apart.
bool CMainWnd::SaveCapturedNote(const std::wstring& areaId, const std::wstring& text, const std::wstring& source) {
    Note note;
    if (!NoteFromCapturedText(text, source, Tr(1237), note)) return false;
    return AddNoteToArea(areaId, note);
}

void CMainWnd::OpenQuickNote(bool captureSource, const std::wstring& text) {
    if (m_quickNoteOpen) return;
    const std::vector<std::pair<std::wstring, std::wstring>> areas = NotesAreas();
    // Checked before the flag is set, so this early return does not block later quick notes.
    if (areas.empty()) {
        ShowToast(Tr(1234), L"", {}, kNoNotesAreaToastMs);
        return;
    }
    // Must be read before SetForegroundWindow below: once this program is in front, the other
    // program's title is out of reach.
    const std::wstring source = captureSource ? ForeignForegroundTitle() : L"";
    m_quickNoteOpen = true;
    SetForegroundWindow(Hwnd());
    std::vector<QuickNoteArea> choices;
    for (const auto& [id, title] : areas)
        choices.push_back(QuickNoteArea{id, title});
    CQuickNoteDlg dialog(
        std::move(choices), PreferredNoteArea(areas), m_store.config.noteQuickSource, source, text,
        [this, source](const std::wstring& areaId, const std::wstring& typed, bool addSource) {
            return SaveCapturedNote(areaId, typed, addSource ? source : L"");
        },
        Hwnd());
    // Area and source choice are remembered only after OK, so a cancelled dialog leaves the
    // preferences alone.
    if (dialog.Run() == IDOK) {
        m_store.config.noteQuickArea = dialog.areaId;
        m_store.config.noteQuickSource = dialog.addSource;
        SaveConfig();
        ShowToast(fw::FormatText(Tr(1233), {NoteAreaLabel(dialog.areaId)}), L"", {}, kNoteSavedToastMs);
    }
    m_quickNoteOpen = false;
}

void CMainWnd::OnClipboardToNote() {
    const std::vector<std::pair<std::wstring, std::wstring>> areas = NotesAreas();
    if (areas.empty()) {
        ShowToast(Tr(1234), L"", {}, kNoNotesAreaToastMs);
        return;
    }
    std::wstring text;
    std::vector<std::wstring> files;
    fw::ReadClipboardTextOrFiles(Hwnd(), text, files);
    // Copied files count only when the clipboard holds no text; they then become a list of links.
    if (text.empty() && !files.empty()) text = MarkdownLinkList(files);
    Note note;
    if (!NoteFromCapturedText(text, L"", Tr(1237), note)) {
        ShowToast(Tr(1235), L"", {}, kNothingToSaveToastMs);
        return;
    }
    const std::wstring target = PreferredNoteArea(areas);
    if (AddNoteToArea(target, note))
        ShowToast(fw::FormatText(Tr(1236), {NoteAreaLabel(target)}), L"", {}, kNoteSavedToastMs);
    else
        ShowToast(Tr(1191), L"", {}, kNoteFailedToastMs);
}

// Works in three stages: collect a folder name for each notes area, ask for the target file, then
// write one Markdown entry per note. Nothing is written before the user has chosen a path.
void CMainWnd::OnBackupNotes() {
    Config& config = m_store.config;
    config.EnsureDefaultProfile();
    std::vector<BackupFolder> folders;
    std::set<std::wstring> takenFolders;
    auto addFolder = [&](const AreaCfg& area, const std::wstring& prefix) {
        if (area.kind != L"notes") return;
        // Writes out text still being edited, because the backup reads the stored notes and not
        // the open window.
        if (CAreaWnd* wnd = FindAreaWnd(area.id)) wnd->FlushNote();
        const std::wstring name = prefix + (area.title.empty() ? area.id : area.title);
        // Areas may share a title, but each needs its own folder: a second "Work" becomes "Work
        // (2)". An area without a title uses its id.
        folders.push_back(BackupFolder{area.id, UniqueName(ExportFileBaseName(name, area.id), takenFolders)});
    };
    for (const AreaCfg& area : config.areas)
        addFolder(area, L"");
    for (const Profile& profile : config.profiles) {
        // The active profile's areas were already taken from config.areas above; without this test
        // they would be in the archive twice.
        if (profile.id == config.activeProfile) continue;
        for (const AreaCfg& area : profile.areas)
            addFolder(area, profile.name + L" - ");
    }

    const SYSTEMTIME today = LocalNow();
    wchar_t defaultName[32] = {};
    swprintf(defaultName, 32, L"Notizen-%04d%02d%02d.zip", today.wYear, today.wMonth, today.wDay);
    SetForegroundWindow(Hwnd());
    fw::FileDialogOptions options;
    options.defaultExtension = L"zip";
    options.fileName = defaultName;
    options.filter = Tr(1296);
    options.overwritePrompt = true;
    options.pathMustExist = true;
    const std::optional<std::wstring> path = fw::ShowSaveFileDialog(Hwnd(), options);
    if (!path) return;

    ZipWriter zip;
    if (!zip.Open(*path)) {
        ShowToast(fw::FormatText(Tr(1284), {*path}), L"", {}, kWriteFailedToastMs);
        return;
    }
    int notesWritten = 0;
    int notesTried = 0;
    int areasWithNotes = 0;
    for (const BackupFolder& entry : folders) {
        NoteStore store;
        // A store that cannot be opened is passed over, so one such area does not stop the backup
        // of the others.
        if (!store.Open(m_store.DataDir() + L"\\Notes\\" + entry.areaId)) continue;
        const std::vector<Note> notes = store.List(false);
        if (notes.empty()) continue;
        ++areasWithNotes;
        // Starts anew for each area, since equal note names only collide within one folder.
        std::set<std::wstring> takenNames;
        for (const Note& note : notes) {
            const std::wstring name =
                UniqueName(ExportFileBaseName(NoteDisplayTitle(note, kBackupTitleChars), L"Notiz"), takenNames);
            // Counted before the attempt, so that the check after the loop can tell notes that
            // failed from no notes at all.
            ++notesTried;
            if (zip.AddEntry(entry.folder + L"/" + name + L".md", WideToUtf8(ExportNote(note, 0, false)),
                             note.modified))
                ++notesWritten;
        }
    }
    // Notes whose entries all failed are a failed backup, not an empty one;
    // the writer's error state then makes Finish fail.
    if (notesTried == 0) {
        ShowToast(Tr(1295), L"", {}, kNothingToSaveToastMs);
        return;
    }
    if (!zip.Finish()) {
        ShowToast(fw::FormatText(Tr(1284), {*path}), L"", {}, kWriteFailedToastMs);
        return;
    }
    // Entries the format could not hold are not silently lost: the count says so.
    const size_t leftOut = zip.LeftOut();
    if (leftOut > 0)
        ShowToast(fw::FormatText(Tr(1371), {notesWritten, areasWithNotes, static_cast<int64_t>(leftOut), *path}), L"",
                  {}, kBackedUpToastMs);
    else
        ShowToast(fw::FormatText(Tr(1294), {notesWritten, areasWithNotes, *path}), L"", {}, kBackedUpToastMs);
}

void CMainWnd::AnnounceKeptNoteTexts() {
    std::vector<std::wstring> kept;
    const auto look = [&](const std::vector<AreaCfg>& areas) {
        for (const AreaCfg& area : areas) {
            if (area.kind != L"notes") continue;
            for (std::wstring& path : AllNoteRecoveryFiles(m_store.DataDir() + L"\\Notes\\" + area.id))
                kept.push_back(std::move(path));
        }
    };
    look(m_store.config.areas);
    // The active profile is left out for the same reason as in the backup: its areas were searched
    // in the line above.
    for (const Profile& profile : m_store.config.profiles)
        if (profile.id != m_store.config.activeProfile) look(profile.areas);
    if (kept.empty()) return;
    std::wstring names;
    // The toast names three files at most. With five, it shows three lines and an ellipsis, while
    // the log lists all five.
    for (size_t i = 0; i < kept.size() && i < kKeptTextsNamed; ++i)
        names += (i ? L"\n" : L"") + kept[i];
    if (kept.size() > kKeptTextsNamed) names += L"\n\u2026";
    for (const std::wstring& path : kept)
        Log::Write(Log::kWarn, L"Ungesicherter Notiztext vorhanden: " + path);
    ShowToast(fw::FormatText(Tr(1373), {names}), L"", {}, kKeptTextsToastMs);
}

void CMainWnd::NotesHousekeeping() {
    // A modal loop of any window (a note's question, a menu, a dialog) runs
    // this timer too: an alert opened there would act on what that loop is for.
    if (m_reminderAlertOpen || m_quickNoteOpen || m_searchOpen || m_entryDialogOpen || fw::ModalDepth::Program().Busy())
        return;
    std::set<std::wstring> live;
    for (const AreaCfg& area : m_store.config.areas) {
        // Only areas that have a window take part; the others are missing from live, the set
        // handed to Prune.
        if (area.kind != L"notes" || !FindAreaWnd(area.id)) continue;
        live.insert(area.id);
        m_reminders.RefreshArea(area.id, m_store.DataDir() + L"\\Notes\\" + area.id);
    }
    m_reminders.Prune(live);
    const int64_t now = NowSeconds();
    for (const NoteReminder& due : m_reminders.Due(now)) {
        const auto snoozed = m_snoozes.find(NoteKey(due.areaId, due.noteId));
        // A snooze set at second 1000 ends at 1600: the reminder is passed over at 1599 and shown
        // at 1600. Passing over it lets a later one in the list have its turn.
        if (snoozed != m_snoozes.end() && now < snoozed->second) continue;
        ShowReminderAlert(due);
        // One alert per call; other due reminders wait for a later tick.
        return;
    }
}

void CMainWnd::ShowReminderAlert(const NoteReminder& reminder) {
    // Stays set until the answer is dealt with, because the dialog's own loop lets the timer run
    // and would otherwise open a second alert.
    m_reminderAlertOpen = true;
    SetForegroundWindow(Hwnd());
    CReminderAlertDlg dialog(reminder.title.empty() ? Tr(1165) : reminder.title, FormatLocalDateTime(reminder.time),
                             Hwnd());
    dialog.Run();
    // Read after the dialog has closed, so a snooze counts from the answer and not from when the
    // alert appeared. The window is looked up just as late, as it may have gone in the meantime.
    const int64_t now = NowSeconds();
    CAreaWnd* area = FindAreaWnd(reminder.areaId);
    const std::wstring key = NoteKey(reminder.areaId, reminder.noteId);
    switch (dialog.result) {
        case CReminderAlertDlg::kOpen:
            if (area) {
                area->ClampAndSave();
                area->ShowNoteInPanel(reminder.noteId, L"");
            }
            FinishReminder(reminder, now, area);
            break;
        case CReminderAlertDlg::kTomorrow:
            // Only holds the alert back for a day; the reminder stored in the note keeps its time.
            m_snoozes[key] = AddLocalDays(now, 1);
            break;
        case CReminderAlertDlg::kDone:
            FinishReminder(reminder, now, area);
            break;
        default:
            // Closing the alert without one of the three answers counts as a snooze of ten
            // minutes.
            m_snoozes[key] = now + kSnoozeSeconds;
            break;
    }
    m_reminderAlertOpen = false;
}

void CMainWnd::FinishReminder(const NoteReminder& reminder, int64_t now, CAreaWnd* area) {
    // A result above 0 is the next time of a repeating reminder. Otherwise the repeat rule is
    // cleared along with the time, which ends the reminder.
    const int64_t next = NextReminderTime(reminder.time, reminder.repeat, now);
    // A change that waits for the panel's modal window reports once it has run.
    const auto stored = [this, reminder, now](bool saved) {
        // May run after FinishReminder has returned, so the callback holds its own copies of the
        // reminder and the time.
        const std::wstring key = NoteKey(reminder.areaId, reminder.noteId);
        if (saved) {
            // The note now holds the new time, and an old snooze would only delay the next alert.
            m_snoozes.erase(key);
            return;
        }
        // The note still holds the reminder: it comes back after the snooze, not at every tick.
        m_snoozes[key] = now + kSnoozeSeconds;
        Log::Write(Log::kWarn, L"Erinnerung nicht aenderbar: " + reminder.areaId + L"/" + reminder.noteId);
        ShowToast(fw::FormatText(Tr(1375), {reminder.title.empty() ? std::wstring(Tr(1165)) : reminder.title}), L"", {},
                  kReminderFailedToastMs);
    };
    auto* notes = area ? dynamic_cast<NotesWidget*>(&area->AreaWidget()) : nullptr;
    // The change goes through the open panel. Without a window, or when the widget is not showing
    // notes, it counts as not stored: the reminder is snoozed and the user is told.
    if (notes && notes->ShowsNotes())
        notes->Panel().SetReminder(reminder.noteId, next, next > 0 ? reminder.repeat : L"", stored);
    else
        stored(false);
}

}  // namespace korv
