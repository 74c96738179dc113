// The widget window of a notes area: the list of the area's notes beside the
// editor of the open note, with title, tags, search and find fields. It owns
// the area's note store and history and the keys of the notes unlocked while
// the program runs, and reaches the rest of the program only through its
// callbacks. UI thread only.
#pragma once

#include "fw/ComPtr.h"
#include "fw/ModalDepth.h"
#include "fw/PopupMenu.h"
#include "fw/Seam.h"
#include "fw/Window.h"
#include "notes/panel/NoteEditCommands.h"
#include "notes/panel/NoteEditorStyle.h"
#include "notes/panel/NoteFileDrop.h"
#include "notes/panel/NoteListModel.h"
#include "notes/panel/NotePanelButton.h"
#include "notes/panel/NotePanelLayout.h"
#include "notes/panel/NotePanelOptions.h"
#include "notes/store/Note.h"
#include "notes/store/NoteCipher.h"
#include "notes/store/NoteHistory.h"
#include "notes/store/NoteLinks.h"
#include "notes/store/NoteStore.h"

#include <commctrl.h>
#include <richedit.h>
#include <tom.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace acc {
struct SourceRef;
}

namespace korv {

class NoteListAccessibility;

struct NotePanelCallbacks {
    std::function<void()> OnStateChanged;
    std::function<std::vector<std::pair<std::wstring, std::wstring>>()> ListNoteAreas;
    std::function<bool(const std::wstring& areaId, const Note&)> AddNoteToArea;
    std::function<void()> NewQuickNote;
    std::function<void()> ClipboardAsNote;
    std::function<void()> BackupNotes;
    std::function<bool(const std::wstring& title, const std::wstring& text)> SaveAsSnippet;
    std::function<void(const std::wstring& id, const std::wstring& title)> OnNoteTrashed;
};

class CNotePanel : public fw::Window {
public:
    static constexpr int kEditorId = 5001;
    static constexpr int kTitleId = 5002;
    static constexpr int kFindId = 5003;
    static constexpr int kSearchId = 5004;
    static constexpr int kTagsId = 5005;
    static constexpr UINT_PTR kTimerSave = 1;
    static constexpr UINT_PTR kTimerFormat = 2;
    static constexpr UINT_PTR kTimerAutoLock = 3;
    static constexpr UINT_PTR kTimerDesktop = 4;
    static constexpr UINT_PTR kTimerPrintPages = 5;
    // Calls from outside that waited for the panel's modal window.
    static constexpr UINT kMsgRunDeferred = WM_APP + 202;
    static constexpr UINT kSaveDelayMs = 800;
    static constexpr UINT kRetryDelayMs = 5000;
    static constexpr uint64_t kSaveWhileTypingMs = 3000;
    // The print page of a locked note holds its plain text: it goes once the
    // browser has had time to read it, even when started cold.
    static constexpr uint64_t kLockedPrintPageMs = 60000;
    static constexpr UINT kPrintPageCheckMs = 2000;

    CNotePanel();
    ~CNotePanel() override;

    // The panel behind a window of this process, or null.
    static CNotePanel* FromHwnd(HWND window);

    NotePanelCallbacks callbacks;
    // The current virtual desktop id; empty when unknown.
    std::function<std::wstring()> currentDesktopId;

    bool Create(HWND parent, int id, const std::wstring& folder, const NotePanelOptions& options);
    void ApplyOptions(const NotePanelOptions& options);
    NotePanelOptions GetOptions() const;
    // The UI language changed: cue texts, accessible names, rows and buttons
    // are made anew and everything is repainted.
    void ApplyLanguage();
    void SetColors(COLORREF text, COLORREF background, COLORREF accent);
    void SetAreaFont(HFONT font);
    // Without mayAsk no question is asked (program and session end): a note
    // changed on disk keeps the edits unsaved, and the answer is false.
    bool FlushSave(bool mayAsk = true);
    bool AddNote(const Note& note);
    void OpenNote(const std::wstring& id, const std::wstring& search);
    bool RestoreFromTrash(const std::wstring& id);
    // The outcome goes to `done` (when set) once the change has run: at once,
    // or, for a call that waits for the panel's modal window, after it has
    // closed. The result is the outcome of a change made at once; a waiting
    // call answers false.
    bool SetReminder(const std::wstring& id, int64_t time, const std::wstring& repeat,
                     std::function<void(bool saved)> done = {});
    void SetArchived(const std::wstring& id, bool archived);
    void SetNoteColor(const std::wstring& id, const std::wstring& color);
    void TogglePinned(const std::wstring& id);

    // Shared by the panel's topics.
    void NotifyStateChanged();
    int Scale(int px) const;
    bool IsTwoPane() const;
    bool IsEditorVisible() const { return m_layout.editorVisible; }
    bool IsListVisible() const;
    void Relayout();
    void FocusEditor();
    bool FocusNextField(bool forward);
    std::wstring GetEditorText() const;
    std::pair<int, int> GetEditorSelection() const;
    void SetEditorSelection(int start, int end);
    void ReplaceEditorRange(int start, int end, const std::wstring& text);
    void SetEditorText(const std::wstring& text);
    void NewNote();
    // The id by value: saving first rebuilds the rows a caller may take it from.
    void SelectNote(std::wstring id, bool focusEditor);
    bool SaveCurrentNote();
    void LoadEditor();
    void SelectFirstSearchHit();
    void RebuildRows();
    void ApplyFilter();
    int FindRow(const std::wstring& id) const { return m_list.FindRow(id); }
    int RowAt(POINT client) const;
    // Row i's rectangle in client coordinates, whether it shows or not.
    RECT RowRect(int i) const;
    // The open note's position among the visible rows, or -1.
    int OpenRow() const;
    // No list side: the editor shown alone, or the empty state.
    bool ListSideEmpty() const { return IsRectEmpty(&m_layout.listSide) != FALSE; }
    // In the single-pane layout, from the list to the editor.
    void LeaveListForEditor();
    void ScrollToSelection();
    void RestoreTrashedNote(const std::wstring& id);
    void SetTrashView(bool on);
    void CheckDesktop();
    std::wstring ReminderCaption() const;

    // The drawn buttons: rebuilt by every layout pass, hit-tested, run by kind.
    void DrawToolbar();
    int ButtonAt(POINT client) const;
    void RunButton(int kind);
    // The index of the first drawn button of that kind, or -1.
    int IndexOfButton(int kind) const;
    int OnToolHitTest(POINT client, TTTOOLINFOW* info) const;
    bool OnToolTipText(NMTTDISPINFOW* info) const;
    const std::vector<NotePanelButton>& Buttons() const { return m_buttons; }
    int HoverButton() const { return m_hoverButton; }
    int HoverRow() const { return m_hoverRow; }
    HWND TooltipWindow() const { return m_tip; }

    // The whole paint pass into a DC of the client's size.
    void PaintInto(HDC dc);
    void PaintList(HDC dc);
    void DrawHighlightedText(HDC dc, const RECT& rect, const std::wstring& text, COLORREF base, bool boldMatches);
    void DrawButton(HDC dc, const NotePanelButton& button, bool hovered);

    // The Markdown editor: its control, styling, dropped files, find, hit tests,
    // editing commands and keys.
    static constexpr UINT kFormatTimerMs = 15;
    static constexpr uint64_t kFormatSliceMs = 12;
    static constexpr uint64_t kLinkCheckMs = 15000;
    static constexpr size_t kLinkCacheMax = 500;
    static constexpr int kEditorSubclassId = 1;
    static LRESULT CALLBACK EditorSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                               DWORD_PTR data) noexcept;
    bool PreTranslateMessage(MSG& msg) override;
    void OnFindChange();
    LRESULT OnFilesDropped(LPARAM token);
    void FormatRange(const std::wstring& text, int lineStart, int lineEnd, bool& inFence, const EditorPalette& palette);
    void FormatStep();
    void RestartFormatting();
    void StyleLines(const std::wstring& text, int from, int to);
    void BeginFormatBatch(bool begin);
    void FindInNote(bool forward, bool fromSelectionStart);
    void ShowFindBar();
    void HideFindBar();
    bool TaskBoxAt(POINT client, int& position) const;
    bool LinkAt(POINT client, LinkSpan& link) const;
    bool IsLocalLinkMissing(const std::wstring& target);
    void InsertFileLinks(const std::vector<std::wstring>& paths, bool atMouse);
    bool PasteDroppedFiles();
    void ApplyFormatCommand(int command);
    bool HandleEditorKey(UINT key);
    bool ContinueListOnEnter();
    bool IndentListOnTab(bool shift);
    void ToggleTaskAt(int position);
    void RunTaskCommand(bool remove);
    void ZoomBy(int step);
    bool FormattingActive() const { return m_formatActive; }
    bool FindNotFound() const { return m_findNotFound; }
    bool FindShown() const { return m_findShown; }
    int Zoom() const { return m_zoom; }
    ITextDocument* TextDocument() const { return m_textDoc.Get(); }
    NoteDropTarget* EditorDropTarget() const { return m_dropTarget.Get(); }
    DroppedFilePayloads& DroppedFiles() { return m_droppedFiles; }

    // Locking: the lock commands, the relock of password notes and its timer,
    // the guard for actions that need a note's plain text, and version texts
    // opened with a note's key.
    void LockNote(const std::wstring& id, bool withPassword);
    void UnlockWithPassword(const std::wstring& id);
    void RemoveLock(const std::wstring& id);
    void RelockPasswordNotes();
    void CheckAutoLock();
    bool RequireUnlocked(const std::wstring& id, Note& out);
    bool ReadVersionText(const std::wstring& id, int64_t time, std::wstring& text) const;
    bool IsUnlocked(const std::wstring& id) const { return m_keys.count(id) > 0; }

    // Note commands, menus, import, export, printing and versions.
    using AreaPair = std::pair<std::wstring, std::wstring>;
    // What the reminder dialog answered: its time and repeat, or removal.
    struct ReminderAnswer {
        int64_t remind = 0;
        std::wstring repeat;
        bool remove = false;
    };
    // Runs the reminder dialog for a note's reminder; nullopt when cancelled.
    std::function<std::optional<ReminderAnswer>(HWND parent, int64_t remind, const std::wstring& repeat)>
        reminderDialog;
    // Reads one version's text for the versions dialog (false: not plain).
    using VersionReader = std::function<bool(int64_t timestamp, std::wstring& text)>;
    // Runs the versions dialog; the chosen version's time stamp, 0 for none.
    std::function<int64_t(HWND parent, const std::vector<NoteVersion>& versions, const VersionReader& reader)>
        versionsDialog;
    // The hooks when set (tests), else the program's own dialogs.
    std::optional<ReminderAnswer> RunReminderDialog(HWND parent, int64_t remind, const std::wstring& repeat);
    int64_t RunVersionsDialog(HWND parent, const std::vector<NoteVersion>& versions, const VersionReader& reader);

    void TrashNote(std::wstring id);
    void DeleteForever(std::wstring id);
    void EmptyTrash();
    void SetSort(const std::wstring& key);
    void ToggleDesktopPin(std::wstring id);
    void DuplicateNote(std::wstring id);
    void MoveNoteToOtherArea(std::wstring id, AreaPair target);
    void EditReminder();
    void ChooseEditorFont();
    void OpenLink(const LinkTarget& link);

    void OnContextMenu(HWND window, POINT screen);
    void ShowNoteMenu(POINT screen, int row);
    void ShowTrashMenu(POINT screen, int row);
    void ShowFormatMenu(POINT screen);
    void ShowViewMenu(POINT screen);
    void ShowEditorMenu(POINT screen);
    void ShowLinkMenu(POINT screen, const LinkTarget& link);

    void ExportCurrentNote(std::wstring id, int kind);
    void ExportArea(int kind);
    void ImportFiles();
    void ImportFolder();
    void ImportPaths(const std::vector<std::wstring>& paths);
    void PasteAsNote();
    void PrintNote(std::wstring id);
    void ShowVersions(std::wstring id);
    const std::wstring& SelectedTrashId() const { return m_selectedTrash; }
    const std::wstring& SortKey() const { return m_sort; }
    const std::wstring& TagFilter() const { return m_tagFilter; }
    bool ShowArchive() const { return m_showArchive; }
    bool ListShown() const { return m_listShown; }

    // The list's providers' holder: null until UI Automation first asks for
    // the list or hears of a selection.
    acc::SourceRef* AccHolder() const;

    // The panel's message boxes, menus and dialogs run inside one modal scope.
    // While it is open, calls from outside that open, add, restore or change
    // notes wait and run, in order, once it has closed.
    bool ModalOpen() const { return m_modal.Busy(); }
    // The modal loops of the window that holds the panel: the panel's modal
    // windows count there too, so that its owner neither destroys nor
    // rebuilds it while one is open. Null: none.
    void SetOwnerModal(fw::ModalDepth* owner) { m_ownerModal = owner; }
    size_t WaitingCalls() const { return m_deferred.size(); }
    // The files a failed save at an earlier end left the open note's edits in.
    const std::vector<std::wstring>& RecoveryFiles() const { return m_recoveryFiles; }
    // Keeps the open note's edits in a new recovery file beside the notes, the
    // same text only once: `written` is the new file's path (empty when the
    // text is kept already); false when it cannot be written (`written` is
    // then the path tried).
    bool KeepUnsavedEdits(std::wstring& written);
    // Print pages of locked notes still to be deleted, and their deletion now
    // (the session ends).
    size_t PendingPrintPages() const { return m_printPages.size(); }
    void DeletePrintPagesNow() { SweepPrintPages(true); }

    // State for tests and the widget.
    bool StoreOpen() const { return m_storeOpen; }
    bool NoteOpen() const { return m_noteOpen; }
    bool Dirty() const { return m_dirty; }
    bool SaveFailed() const { return m_saveFailed; }
    // The delay timer 1 was last set to; 0 while it is not running.
    UINT SaveTimerDelay() const { return m_saveTimerMs; }
    bool ShownLocked() const { return m_shownLocked; }
    const Note& OpenNoteRecord() const { return m_note; }
    // The open note with the fields' texts, for a recovery file after a failed
    // last save; the body of an unlocked locked note stays encrypted (empty
    // when that fails), so no plain text of it reaches the disk.
    Note UnsavedRecord() const;
    const NoteListModel& List() const { return m_list; }
    const NotePanelLayout& Layout() const { return m_layout; }
    bool TrashView() const { return m_trashView; }
    int ScrollOffset() const { return m_scroll; }
    const std::wstring& DesktopId() const { return m_desktop; }
    const NoteHistory& History() const { return m_history; }
    NoteStore& Store() { return m_store; }
    HWND Field(int id) const;
    COLORREF TextColor() const { return m_text; }
    COLORREF BackColor() const { return m_back; }
    COLORREF AccentColor() const { return m_accent; }
    int BaseHeightTwips() const { return m_baseTwips; }
    const std::wstring& BaseFace() const { return m_baseFace; }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDestroy() override;

private:
    LRESULT OnCreate();
    LRESULT OnGetObject(WPARAM wp, LPARAM lp);
    void OnTimer(UINT_PTR id);
    void OnCommand(int id, int code);
    void OnTitleChange();
    void OnTagsChange();
    void OnEditorChange();
    void OnSearchChange();
    void OnLButtonDown(POINT p);
    void OnLButtonUp(POINT p);
    void OnLButtonDblClk(POINT p);
    void OnMouseMove(POINT p);
    LRESULT OnMouseWheel(int delta, POINT screen);
    bool OnKeyDown(UINT key);
    void OnPaint();
    LRESULT OnCtlColor(HDC dc, HWND control);
    void MarkDirty();
    void RebuildFonts();
    void ApplyBaseFormat();
    void ApplyParagraphFormat();
    void ApplyZoom();
    void RefreshAppearance();
    void SetAccessibleNames();
    void SetFieldCues();
    void InvalidateTopBar();
    RowSpan Span() const;
    NoteListView View() const;
    void TakeOptions(const NotePanelOptions& options, bool atCreate);
    std::shared_ptr<NoteCipher> KeyOf(const std::wstring& id) const;
    bool MakeOpenNote(const std::wstring& id);
    bool HasPasswordKey() const;
    void ShowLockMessage(int text);
    // Commands' helpers.
    void EditTitleOf(const std::wstring& id);
    void SaveAsSnippetOf(const std::wstring& id);
    void CopyToClipboard(const std::wstring& text);
    bool VersionsOn() const;
    void LeaveAfterRemoval(bool wasOpen, int oldIndex);
    bool ConfirmWarning(const std::wstring& text);
    void Inform(const std::wstring& text, UINT icon);
    // One change of one stored note (pin, archive, colour, desktop, reminder):
    // the open note is saved first; `change` answers false when nothing changes.
    bool UpdateStoredNote(const std::wstring& id, const std::function<bool(Note&)>& change);
    // Reads the folder again; the open note, saved first, shows a change made outside.
    void ReloadStore();
    void FindRecoveryFiles();
    void RunRecoveryButton();
    // Deletes the print pages of locked notes that are due (all: every one).
    void SweepPrintPages(bool all);

    // What a save of the open note did.
    enum class SaveOutcome { kNothingToSave, kWritten, kDiscarded, kFailed };
    SaveOutcome SaveOpenNote();
    // Saves before the panel leaves the open note. A note the store refuses
    // for its length can never be saved here: its edits go into a recovery
    // file, so that the panel can leave it.
    bool SaveBeforeLeaving();
    // What the user takes back (a version, a kept text) becomes the open
    // note's text and is saved; the stored state is kept as a version first.
    void TakeBackText(const std::wstring& title, const std::vector<std::wstring>& tags, const std::wstring& body);
    // A key that opens the stored text of the note `id`, asking for the
    // password when it needs one; null, with the user told why, when none does.
    std::shared_ptr<NoteCipher> KeyForStoredText(const std::wstring& id, const std::wstring& stored, bool password);
    void RestoreKeptText(const std::wstring& path);

    // Modal windows: every one runs inside the panel's one modal scope, and
    // in its owner's.
    template <class F>
    decltype(auto) Modal(F&& run) {
        std::optional<fw::ModalDepth::Scope> owner;
        if (m_ownerModal) owner.emplace(*m_ownerModal);
        fw::ModalDepth::Scope scope(m_modal);
        return run();
    }
    // The program's message box, owned by the panel's top-level window.
    int Ask(const std::wstring& text, UINT type);
    UINT TrackMenu(const fw::PopupMenu& menu, POINT screen);
    // True when the call waits for the modal window (or calls before it) and
    // runs later; false: the caller goes on now.
    bool Defer(std::function<void()> call);
    void PostDeferred();
    void RunDeferred();
    // What a command that ran a modal window checks before it writes: the
    // same note (open or not, as before) with the same stored record and the
    // same key (none when it was closed, or relocked meanwhile).
    struct NoteMark {
        std::wstring id;
        bool open = false;
        std::optional<Note> stored;
        std::shared_ptr<NoteCipher> key;
    };
    NoteMark MarkNote(const std::wstring& id) const;
    bool StillAsMarked(const NoteMark& mark) const;
    void AddMainWindowItems(fw::PopupMenu& menu) const;
    void RunMainWindowCommand(UINT command);

    // Store.
    NoteStore m_store;
    bool m_storeOpen = false;
    std::wstring m_folder;
    NoteHistory m_history;
    std::map<std::wstring, std::shared_ptr<NoteCipher>> m_keys;

    // List.
    NoteListModel m_list;
    bool m_trashView = false;
    std::wstring m_selectedTrash;
    std::wstring m_search;
    std::vector<std::wstring> m_terms;
    std::wstring m_tagFilter;
    bool m_showArchive = false;
    std::wstring m_sort = L"modified";
    std::wstring m_desktop;
    int m_scroll = 0;
    int m_hoverRow = -1;
    int m_pressedRow = -1;
    bool m_tracking = false;

    // Editing.
    Note m_note;
    bool m_noteOpen = false;
    bool m_dirty = false;
    bool m_saveFailed = false;
    bool m_shownLocked = false;
    std::wstring m_editorText;
    int m_suppress = 0;
    uint64_t m_dirtySince = 0;
    bool m_findShown = false;
    // Its conflict question is open: another save must not ask again.
    bool m_saving = false;
    // No question is asked (program and session end, destruction).
    bool m_quiet = false;
    std::vector<std::wstring> m_recoveryFiles;
    // The recovery text written last: the same edits are kept only once.
    std::wstring m_keptText;
    // The last save was refused for the note's length, and the user was told.
    bool m_tooLong = false;
    bool m_tooLongTold = false;
    struct PrintPage {
        std::wstring path;
        uint64_t due = 0;  // tick count
    };
    std::vector<PrintPage> m_printPages;

    fw::ModalDepth m_modal;
    fw::ModalDepth* m_ownerModal = nullptr;
    std::vector<std::function<void()>> m_deferred;
    bool m_deferredPosted = false;
    bool m_runningDeferred = false;

    // View options.
    std::wstring m_selectedId;
    bool m_listShown = true;
    bool m_toolbar = true;
    int m_zoom = 100;
    std::wstring m_fontFace;
    int m_fontPt = 0;
    int m_lineSpacing = 100;
    int m_margin = 0;
    int m_trashDays = 30;
    int m_autoLockMinutes = 5;

    // Children.
    HWND m_editor = nullptr;
    HWND m_title = nullptr;
    HWND m_find = nullptr;
    HWND m_searchField = nullptr;
    HWND m_tags = nullptr;

    // Appearance.
    HFONT m_areaFont = nullptr;
    LOGFONTW m_areaLog{};
    HFONT m_bold = nullptr;
    HFONT m_italic = nullptr;
    HFONT m_small = nullptr;
    std::wstring m_baseFace = L"Segoe UI";
    int m_baseTwips = 200;
    COLORREF m_text = RGB(0, 0, 0);
    COLORREF m_back = RGB(255, 255, 255);
    COLORREF m_accent = RGB(0, 90, 200);
    bool m_colorsSet = false;
    bool m_highContrast = false;
    HBRUSH m_brush = nullptr;

    NotePanelLayout m_layout;
    std::unique_ptr<NoteListAccessibility> m_acc;

    // Buttons and painting.
    std::vector<NotePanelButton> m_buttons;
    std::vector<int> m_tipKinds;  // the tools the tooltip window holds
    HWND m_tip = nullptr;
    int m_hoverButton = -1;
    int m_pressedButton = -1;
    bool m_findNotFound = false;
    UINT m_saveTimerMs = 0;
    void ArmSaveTimer(UINT ms);
    // Markdown editor.
    bool CreateEditor();
    void CloseEditor();
    bool EditorLineAt(POINT client, int& position, int& lineStart, std::wstring& line) const;
    void ShowMenuAt(POINT client, POINT screen);
    void ApplyEditorEdit(const EditorEdit& edit);
    EditorState EditorStateNow() const;
    struct LinkCheck {
        bool missing = false;
        uint64_t at = 0;
    };
    fw::ComPtr<ITextDocument> m_textDoc;
    bool m_formatActive = false;
    int m_formatNext = 0;
    int m_batchDepth = 0;
    CHARRANGE m_batchSelection{};
    LRESULT m_batchEventMask = 0;
    bool m_batchVisible = false;
    bool m_swallowNext = false;
    std::map<std::wstring, LinkCheck> m_linkChecks;
    DroppedFilePayloads m_droppedFiles;
    fw::ComPtr<NoteDropTarget> m_dropTarget;
};

// The drive type (GetDriveTypeW) by which a local link on a network drive is
// never probed; tests give their own.
using NoteDriveTypeSeam = fw::Seam<std::function<UINT(const std::wstring& root)>, struct NoteDriveTypeTag>;
// The shell's folder picker owned by `owner`; empty when nothing was chosen.
std::wstring PickNoteFolder(HWND owner, const std::wstring& title);

// Where the panel gives the accessible names of its fields: the system's
// property service, or a test's recorder.
using AccNameSetter = std::function<bool(HWND field, const std::wstring& name)>;
void SetNoteFieldNameSetter(AccNameSetter setter);

}  // namespace korv
