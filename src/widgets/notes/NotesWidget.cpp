/*
 * Hosts a note panel as a child window of the area's window and connects it to the program's
 * callbacks. Start creates the panel; saving, painting, layout and settings calls first check for
 * its window, so without one they do nothing. Settings travel both ways: OnSettingsApplied pushes
 * the record into the panel, and OnPanelStateChanged copies what the panel reports back into the
 * record. Stop and SaveForSessionEnd share one save path, which falls back to a recovery file.
 */
#include "widgets/notes/NotesWidget.h"

#include "areahost/AreaHost.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "notes/store/NoteMigration.h"

namespace korv {

namespace {

constexpr int kPanelId = 4001;

}  // namespace

NotesWidget::~NotesWidget() = default;

std::wstring NotesWidget::Folder() const { return m_host.Program().notesFolder + L"\\" + m_host.Record().id; }

void NotesWidget::Start() {
    if (m_panel.Hwnd()) return;
    const AreaHost& program = m_host.Program();
    // The old text has to be in the folder before Create opens the panel on it further down. The
    // flag is tested first, so an area already migrated never asks for the editable record.
    if (!m_host.Record().noteMigrated && EnsureAreaNoteTextMigrated(m_host.EditRecord(), program.notesFolder))
        m_host.RecordChanged();
    const AreaCfg& area = m_host.Record();
    const std::wstring areaId = area.id;
    const AreaCallbacks& cb = program.callbacks;
    NotePanelCallbacks& pc = m_panel.callbacks;
    pc.OnStateChanged = [this] { OnPanelStateChanged(); };
    // The forwarders hold the program's callbacks by reference, so those must outlive the panel,
    // while the area id is a copy. Each target is tested when called: a missing one gives an empty
    // list, false or no action.
    pc.ListNoteAreas = [&cb, areaId] {
        return cb.notesAreas ? cb.notesAreas(areaId) : std::vector<std::pair<std::wstring, std::wstring>>();
    };
    pc.AddNoteToArea = [&cb](const std::wstring& target, const Note& note) {
        return cb.addNote && cb.addNote(target, note);
    };
    pc.NewQuickNote = [&cb] {
        if (cb.quickNote) cb.quickNote();
    };
    pc.ClipboardAsNote = [&cb] {
        if (cb.clipboardToNote) cb.clipboardToNote();
    };
    pc.BackupNotes = [&cb] {
        if (cb.notesBackup) cb.notesBackup();
    };
    pc.SaveAsSnippet = [&cb](const std::wstring& title, const std::wstring& text) {
        return cb.saveAsSnippet && cb.saveAsSnippet(title, text);
    };
    pc.OnNoteTrashed = [&cb, areaId](const std::wstring& id, const std::wstring& title) {
        if (cb.noteDeleted) cb.noteDeleted(areaId, id, title);
    };
    m_panel.currentDesktopId = program.desktop.currentDesktopId;
    m_panel.SetOwnerModal(m_host.ModalLoops());
    const HWND window = m_host.Window();
    // WS_CLIPCHILDREN keeps the area's own painting from drawing over the panel.
    SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_CLIPCHILDREN);
    if (!m_panel.Create(window, kPanelId, Folder(), NotePanelOptionsOf(area))) return;
    m_panel.SetAreaFont(m_host.AreaFont());
    // OnLayout returns early while there is no panel window, so the first placement has to be made
    // here.
    OnLayout(m_host.BodyRect());
}

void NotesWidget::Stop() {
    if (!m_panel.Hwnd()) return;
    // Cleared before saving, so that neither the save nor the destruction can write panel state
    // into the record through OnPanelStateChanged.
    m_panel.callbacks.OnStateChanged = nullptr;
    SaveOrKeep(!Ending());
    m_panel.Destroy();
}

void NotesWidget::SaveForSessionEnd() {
    if (!m_panel.Hwnd()) return;
    SaveOrKeep(false);
    m_panel.DeletePrintPagesNow();
}

bool NotesWidget::Ending() const {
    const AreaHost& program = m_host.Program();
    return GetSystemMetrics(SM_SHUTTINGDOWN) != 0 || (program.programEnding && program.programEnding());
}

void NotesWidget::SaveOrKeep(bool mayAsk) {
    // Being quiet is the opposite of being allowed to ask: Stop at the program's end passes false,
    // so a failed save is only logged.
    if (!m_panel.FlushSave(mayAsk)) SaveRecovery(!mayAsk);
}

void NotesWidget::SaveRecovery(bool quiet) {
    std::wstring path;
    // `path` has two uses: on failure it goes into the log, and on success an empty one means that
    // no recovery file was written.
    if (!m_panel.KeepUnsavedEdits(path)) {
        Log::Write(Log::kError, L"Ungesicherte Notiz konnte nicht gerettet werden: " + path);
        return;
    }
    if (path.empty()) return;
    Log::Write(Log::kWarn, L"Ungesicherte Notiz gerettet: " + path);
    // Ending is asked again because the program may have begun to end while the save was asking
    // its question.
    if (!quiet && !Ending())
        fw::ShowMessageBox(m_host.Window(), fw::FormatText(Tr(1191), {}) + L"\n\n" + path, Tr(0),
                           MB_OK | MB_ICONWARNING);
}

void NotesWidget::Paint(HDC, const RECT&, const WidgetColors& colors) {
    if (!m_panel.Hwnd()) return;
    m_panel.SetAreaFont(m_host.AreaFont());
    m_panel.SetColors(colors.text, colors.body, colors.accent);
}

void NotesWidget::OnLayout(const RECT& body) {
    if (!m_panel.Hwnd()) return;
    // A body smaller than nothing gets size 0: top 30 and bottom 20 give height 0, not -10.
    MoveWindow(m_panel.Hwnd(), body.left, body.top, std::max<LONG>(0, body.right - body.left),
               std::max<LONG>(0, body.bottom - body.top), TRUE);
}

void NotesWidget::OnSettingsApplied(const AreaCfg&) {
    if (!m_panel.Hwnd()) return;
    // Starting from the panel's current options keeps the values that TakeNoteSettings does not
    // set.
    NotePanelOptions options = m_panel.GetOptions();
    TakeNoteSettings(m_host.Record(), options);
    m_panel.ApplyOptions(options);
}

void NotesWidget::Flush() {
    if (m_panel.Hwnd()) m_panel.FlushSave();
}

void NotesWidget::ShowNote(const std::wstring& noteId, const std::wstring& search) {
    if (m_panel.Hwnd()) m_panel.OpenNote(noteId, search);
}

void NotesWidget::OnPanelStateChanged() {
    if (!m_panel.Hwnd()) return;
    if (CopyReportedNoteOptions(m_panel.GetOptions(), m_host.EditRecord())) m_host.RecordChanged();
}

}  // namespace korv
