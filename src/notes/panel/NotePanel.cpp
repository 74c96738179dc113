/*
 * Creates the panel window with its child fields, sends window messages on to their handlers, and
 * carries out the calls from outside that open, add, restore or change notes. Create opens the
 * store before the window exists, so OnCreate can already build rows and open a note. A change to
 * a stored note follows one path: save the open note, alter a copy of the stored record, put it
 * back, rebuild the rows. Calls that arrive while a modal window is open are handed to Defer and
 * run after it has closed. The open record m_note can hold plain text where the store holds
 * encrypted text, so the two are not interchangeable.
 */
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/ComPtr.h"
#include "fw/Dpi.h"
#include "fw/WindowText.h"
#include "notes/panel/NoteListAccessibility.h"
#include "notes/store/Note.h"

#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>
#include <richedit.h>

#include <algorithm>
#include <utility>

namespace korv {

namespace {

constexpr wchar_t kClassName[] = L"KorvNotePanel";

// One setter serves every panel of the process; while it is empty, SetAccessibleNames uses the
// system service instead. As a function-local static it is constructed on first use, whatever the
// order of static initialisation.
AccNameSetter& NameSetter() {
    static AccNameSetter setter;
    return setter;
}

// The system's accessibility property service; without it the fields have no names.
bool SetNameThroughService(HWND field, const std::wstring& name) {
    fw::ComPtr<IAccPropServices> service;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                service.PutVoid())) ||
        !service)
        return false;
    // CHILDID_SELF with OBJID_CLIENT names the field's client area itself, not an element inside
    // it.
    return SUCCEEDED(
        service->SetHwndPropStr(field, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name.c_str()));
}

}  // namespace

// Takes effect the next time names are given, at creation or on a language change; fields that
// already have a name are not visited again. An empty setter brings back the system service.
void SetNoteFieldNameSetter(AccNameSetter setter) { NameSetter() = std::move(setter); }

CNotePanel::CNotePanel() : m_acc(std::make_unique<NoteListAccessibility>(*this)) {
    // Calls that waited are posted as a message instead of being run here, so they start from the
    // message loop and not inside the code that is just leaving its modal window.
    m_modal.SetOnIdle([this] { PostDeferred(); });
}

// The window goes first: its OnDestroy still saves the note and needs the members alive, and the
// child fields must be gone before the fonts and the brush are deleted. m_areaFont is not deleted,
// since it starts out as a stock font.
CNotePanel::~CNotePanel() {
    Destroy();
    for (HFONT f : {m_bold, m_italic, m_small})
        if (f) DeleteObject(f);
    if (m_brush) DeleteObject(m_brush);
}

// Selection, list, sort, tag filter and archive switch are taken only at creation. Afterwards the
// panel holds the current values, which GetOptions reports, and a later ApplyOptions must not
// overwrite them. m_folder has to be set before this runs, because the history's folder is derived
// from it.
void CNotePanel::TakeOptions(const NotePanelOptions& o, bool atCreate) {
    if (atCreate) {
        m_selectedId = o.noteSelected;
        m_listShown = o.noteListShown;
        m_sort = ClampNoteSort(o.noteSort);
        m_tagFilter = ToLower(o.noteTagFilter);
        m_showArchive = o.noteShowArchive;
    }
    m_toolbar = o.noteToolbar;
    m_zoom = ClampNoteZoom(o.noteZoom);
    m_fontFace = o.noteFontFace;
    m_fontPt = ClampNoteFontPt(o.noteFontPt);
    m_lineSpacing = ClampNoteLineSpacing(o.noteLineSpacing);
    m_margin = ClampNoteMargin(o.noteMargin);
    m_trashDays = ClampNoteTrashDays(o.noteTrashDays);
    m_autoLockMinutes = ClampNoteAutoLock(o.noteAutoLockMinutes);
    m_history.Configure(VersionsFolderOf(m_folder), o.noteHistoryCount, o.noteHistoryMinutes);
}

// A store that fails to open does not fail creation: the window appears and the note calls check
// m_storeOpen. False means that the class or the window could not be made.
bool CNotePanel::Create(HWND parent, int id, const std::wstring& folder, const NotePanelOptions& options) {
    m_folder = folder;
    TakeOptions(options, true);
    m_storeOpen = m_store.Open(folder);
    // Zero days turns purging off. Otherwise the days become seconds, so 30 days give an age limit
    // of 2,592,000.
    if (m_storeOpen && m_trashDays > 0) {
        std::vector<std::wstring> purged;
        m_store.PurgeTrash(NoteNow(), static_cast<int64_t>(m_trashDays) * 86400, &purged);
        for (const std::wstring& gone : purged) {
            // The versions of a purged note would otherwise stay behind. The note itself is gone
            // from the store, so a record with nothing but the id stands in for it.
            Note n;
            n.id = gone;
            m_history.DeleteAll(n);
        }
    }
    // Saves prune only the note they version: the history's limits (none
    // kept while it is off) reach the others here.
    if (m_storeOpen) m_history.PruneAll();
    fw::WindowClassSpec cls;
    cls.name = kClassName;
    cls.style = CS_DBLCLKS;
    cls.cursor = LoadCursorW(nullptr, IDC_ARROW);
    if (!RegisterWindowClass(cls)) return false;
    fw::WindowSpec spec;
    spec.className = kClassName;
    spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    spec.width = 10;
    spec.height = 10;
    spec.parent = parent;
    spec.childId = static_cast<UINT_PTR>(id);
    return fw::Window::Create(spec) && Hwnd() != nullptr;
}

// Only a missing editor makes creation fail, through the -1 that WM_CREATE hands back. The other
// fields may be null, which is why the loops here test each handle.
LRESULT CNotePanel::OnCreate() {
    if (!CreateEditor()) return -1;
    const HINSTANCE inst = fw::ModuleInstance();
    const auto child = [&](const wchar_t* cls, DWORD style, int id) {
        return CreateWindowExW(0, cls, L"", style, 0, 0, 10, 10, Hwnd(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
    };
    m_title = child(L"EDIT", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, kTitleId);
    m_find = child(L"EDIT", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, kFindId);
    m_searchField = child(L"EDIT", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, kSearchId);
    m_tags = child(L"EDIT", WS_CHILD | ES_AUTOHSCROLL, kTagsId);
    const struct {
        HWND field;
        int limit;
    } edits[] = {{m_title, 200}, {m_searchField, 200}, {m_tags, 300}};
    for (const auto& e : edits)
        if (e.field) SendMessageW(e.field, EM_SETLIMITTEXT, static_cast<WPARAM>(e.limit), 0);
    SetFieldCues();
    m_tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                            0, Hwnd(), nullptr, inst, nullptr);
    SetAccessibleNames();
    // Both are polled: every 5 seconds for notes due to be locked again, every second for a switch
    // of the virtual desktop.
    StartTimer(kTimerAutoLock, 5000);
    StartTimer(kTimerDesktop, 1000);
    m_desktop = currentDesktopId ? currentDesktopId() : std::wstring();
    // RebuildFonts and the formatting after it need some font to start from, even if SetAreaFont
    // has not been called yet.
    m_areaFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    RebuildFonts();
    ApplyZoom();
    ApplyParagraphFormat();
    RebuildRows();
    std::wstring open = m_selectedId;
    // The remembered note may be gone or hidden by the filter. The first row of the unfiltered
    // list then takes its place, so that note may itself be one the filter hides.
    if (FindRow(open) < 0 && !m_list.Rows().empty()) open = m_list.Rows().front().note.id;
    if (!open.empty()) SelectNote(open, false);
    Relayout();
    return 0;
}

void CNotePanel::SetFieldCues() {
    const struct {
        HWND field;
        int cue;
    } cues[] = {{m_title, 1167}, {m_find, 1189}, {m_searchField, 1201}, {m_tags, 1220}};
    // TRUE keeps the cue visible in an empty field even while it has the focus.
    for (const auto& c : cues)
        if (c.field) SendMessageW(c.field, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(Tr(c.cue)));
}

void CNotePanel::ApplyLanguage() {
    if (!Hwnd()) return;
    SetFieldCues();
    SetAccessibleNames();
    // The rows hold the texts of untitled and trashed notes; the buttons their
    // captions and tooltips.
    RebuildRows();
    Relayout();
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CNotePanel::SetAccessibleNames() {
    const struct {
        HWND field;
        int name;
    } names[] = {{m_editor, 1321}, {m_title, 1322}, {m_tags, 1323}, {m_searchField, 1324}, {m_find, 1325}};
    const AccNameSetter& setter = NameSetter();
    // A field whose name cannot be set is passed over; the result is ignored.
    for (const auto& n : names)
        if (n.field) setter ? setter(n.field, Tr(n.name)) : SetNameThroughService(n.field, Tr(n.name));
}

// The order matters: accessibility is detached while the window handle is valid, the note is saved
// while the fields still hold its text, and only then is the editor closed. Waiting calls are
// dropped because they refer to this panel.
void CNotePanel::OnDestroy() {
    m_acc->Detach(Hwnd());
    // The owner has flushed (and kept what failed); nothing is asked any more.
    m_quiet = true;
    SaveCurrentNote();
    StopTimer(kTimerSave);
    SweepPrintPages(true);
    m_deferred.clear();
    CloseEditor();
    fw::Window::OnDestroy();
}

void CNotePanel::ApplyOptions(const NotePanelOptions& options) {
    TakeOptions(options, false);
    // Changed history limits reach the versions already on disk at once, not just at each note's
    // next save.
    if (m_storeOpen) m_history.PruneAll();
    ApplyZoom();
    RefreshAppearance();
}

void CNotePanel::RefreshAppearance() {
    RebuildFonts();
    ApplyBaseFormat();
    Relayout();
    NotifyStateChanged();
}

// Reports what the panel itself can change or show. Trash days, auto-lock minutes and history
// limits are not filled in and keep the defaults of NotePanelOptions, so the result is not a full
// copy of what was applied.
NotePanelOptions CNotePanel::GetOptions() const {
    NotePanelOptions o;
    o.noteSelected = m_noteOpen ? m_note.id : m_selectedId;
    o.noteListShown = m_listShown;
    o.noteToolbar = m_toolbar;
    o.noteSort = m_sort;
    o.noteTagFilter = m_tagFilter;
    o.noteShowArchive = m_showArchive;
    o.noteZoom = m_zoom;
    o.noteFontFace = m_fontFace;
    o.noteFontPt = m_fontPt;
    o.noteLineSpacing = m_lineSpacing;
    o.noteMargin = m_margin;
    return o;
}

void CNotePanel::NotifyStateChanged() {
    if (callbacks.OnStateChanged) callbacks.OnStateChanged();
}

int CNotePanel::Scale(int px) const { return ScaleNotePanel(px, Hwnd() ? fw::DpiOf(Hwnd()) : 96); }

bool CNotePanel::FlushSave(bool mayAsk) {
    // Quiet can only be added here, never lifted: with m_quiet already true, mayAsk = true still
    // asks nothing. The earlier value comes back after the save.
    const bool quiet = std::exchange(m_quiet, m_quiet || !mayAsk);
    const bool saved = SaveCurrentNote();
    m_quiet = quiet;
    return saved;
}

bool CNotePanel::AddNote(const Note& note) {
    if (!m_storeOpen) return false;
    Note copy = note;
    // An id already in use is cleared so that Put cannot overwrite the note that has it.
    if (!copy.id.empty() && m_store.Get(copy.id)) copy.id.clear();
    copy.deleted = 0;
    // Stored at once, so that true means on disk (a note moved here is then
    // deleted in its own area); only the list waits for a modal window.
    if (m_store.Put(copy, false) != NoteStore::kSaved) return false;
    const auto show = [this] {
        RebuildRows();
        if (Hwnd()) Relayout();
    };
    if (!Defer(show)) show();
    return true;
}

void CNotePanel::OpenNote(const std::wstring& id, const std::wstring& search) {
    // The waiting call captures copies of its arguments, as the caller's strings may be gone by
    // the time it runs.
    if (!m_storeOpen || Defer([this, id, search] { OpenNote(id, search); })) return;
    // The open note's edits are saved first; a failed save keeps it open.
    if (!SaveBeforeLeaving()) return;
    // An empty search also clears an earlier one, which could otherwise hide the note. With both
    // empty the field is left alone and no change notification is raised.
    if (!search.empty() || !fw::WindowText(m_searchField).empty()) SetWindowTextW(m_searchField, search.c_str());
    m_store.Load();
    // After Load the open record may be older than the store's, so it no longer counts as open and
    // the note is selected afresh.
    m_noteOpen = false;
    RebuildRows();
    if (!IsTwoPane()) m_listShown = false;
    SelectNote(id, false);
    Relayout();
    NotifyStateChanged();
    if (m_noteOpen && IsEditorVisible()) FocusEditor();
}

// True for a waiting call means only that it was accepted; its later outcome is not reported. This
// differs from SetReminder, which answers false while it waits.
bool CNotePanel::RestoreFromTrash(const std::wstring& id) {
    if (!m_storeOpen) return false;
    if (Defer([this, id] { RestoreFromTrash(id); })) return true;
    // As OpenNote: nothing typed is dropped by the undo of a trashed note.
    if (!SaveBeforeLeaving()) return false;
    m_store.Load();
    if (m_store.Restore(id) != NoteStore::kSaved) return false;
    RebuildRows();
    // With no window, or while the trash is on show, the note is restored without being opened, so
    // the user's view stays where it is.
    if (!Hwnd() || m_trashView) return true;
    m_noteOpen = false;
    if (!IsTwoPane()) m_listShown = false;
    SelectNote(id, false);
    Relayout();
    NotifyStateChanged();
    return true;
}

bool CNotePanel::UpdateStoredNote(const std::wstring& id, const std::function<bool(Note&)>& change) {
    // Put writes the whole record, so edits still in the fields must be in the store before the
    // copy is taken. A failed save therefore stops the change. False also comes back when the note
    // does not exist or `change` has nothing to do.
    if (!SaveCurrentNote()) return false;
    std::optional<Note> note = m_store.Get(id);
    if (!note || !change(*note)) return false;
    if (m_store.Put(*note, false) != NoteStore::kSaved) return false;
    if (m_noteOpen && m_note.id == id) {
        // The open record keeps its text: the plain one of an unlocked locked note.
        std::wstring body = std::move(m_note.body);
        m_note = *note;
        m_note.body = std::move(body);
    }
    RebuildRows();
    return true;
}

bool CNotePanel::SetReminder(const std::wstring& id, int64_t time, const std::wstring& repeat,
                             std::function<void(bool saved)> done) {
    // `done` travels with the waiting call and is called once, when that call runs. With the store
    // closed nothing waits, and `done` gets false at once.
    if (m_storeOpen && Defer([this, id, time, repeat, done] { SetReminder(id, time, repeat, done); })) return false;
    bool saved = false;
    if (m_storeOpen && SaveCurrentNote()) {
        // The reminder index read the file afresh; the store may know an older one.
        ReloadStore();
        saved = UpdateStoredNote(id, [&](Note& n) {
            n.remind = time;
            // A time below 1 means no reminder, so a repeat must not outlive it: time 0 with any
            // repeat stores an empty one.
            n.repeat = time < 1 ? std::wstring() : repeat;
            return true;
        });
        if (saved && m_noteOpen && m_note.id == id) Relayout();
    }
    if (done) done(saved);
    return saved;
}

void CNotePanel::ReloadStore() {
    // Compares the store's own records from before and after loading, not m_note, whose body may
    // be the plain text of a locked note. A note deleted outside gives an empty optional
    // afterwards, which counts as a change too. The caller must have saved, since reopening drops
    // what the fields hold.
    const std::optional<Note> before = m_noteOpen ? m_store.Get(m_note.id) : std::nullopt;
    m_store.Load();
    if (!m_noteOpen || m_store.Get(m_note.id) == before) {
        RebuildRows();
        return;
    }
    // The open note (saved just now) was changed outside: it shows what is on disk.
    const std::wstring id = m_note.id;
    m_noteOpen = false;
    RebuildRows();
    SelectNote(id, false);
    // The note could not be opened again, for example because it was deleted outside, so the
    // layout has to change to a panel without an open note.
    if (!m_noteOpen) Relayout();
}

void CNotePanel::SetArchived(const std::wstring& id, bool archived) {
    // exchange returns the old value. Archiving a note that is archived already compares true with
    // true, answers false, and nothing is written.
    UpdateStoredNote(id, [&](Note& n) { return std::exchange(n.archived, archived) != archived; });
}

void CNotePanel::SetNoteColor(const std::wstring& id, const std::wstring& color) {
    UpdateStoredNote(id, [&](Note& n) { return std::exchange(n.color, color) != color; });
}

void CNotePanel::TogglePinned(const std::wstring& id) {
    UpdateStoredNote(id, [](Note& n) {
        n.pinned = !n.pinned;
        return true;
    });
}

void CNotePanel::CheckDesktop() {
    const std::wstring now = currentDesktopId ? currentDesktopId() : std::wstring();
    if (now == m_desktop) return;
    m_desktop = now;
    // The rows cover the notes of all desktops and the desktop is only a filter, so filtering
    // again is enough.
    ApplyFilter();
}

HWND CNotePanel::Field(int id) const {
    switch (id) {
        case kEditorId:
            return m_editor;
        case kTitleId:
            return m_title;
        case kFindId:
            return m_find;
        case kSearchId:
            return m_searchField;
        case kTagsId:
            return m_tags;
        default:
            return nullptr;
    }
}

void CNotePanel::FocusEditor() {
    if (m_noteOpen && IsEditorVisible() && m_editor) SetFocus(m_editor);
}

// Steps through the list, search, title, tags, editor and find, skipping what is hidden or
// disabled. The panel window itself stands for the list, as the rows are drawn and have no window
// of their own. False means there was nothing to focus.
bool CNotePanel::FocusNextField(bool forward) {
    std::vector<HWND> candidates;
    if (IsListVisible()) candidates.push_back(Hwnd());
    for (HWND f : {m_searchField, m_title, m_tags, m_editor, m_find})
        if (f && IsWindowVisible(f) && IsWindowEnabled(f)) candidates.push_back(f);
    if (candidates.empty()) return false;
    const HWND focus = GetFocus();
    const auto it = std::find(candidates.begin(), candidates.end(), focus);
    const int n = static_cast<int>(candidates.size());
    // A focus outside the candidates counts as being on the first one, so going forward from there
    // lands on the second, if there is one.
    int i = it == candidates.end() ? 0 : static_cast<int>(it - candidates.begin());
    // Adding n before the second remainder keeps the index from going negative: with 4 candidates,
    // back from 0 gives (-1 % 4 + 4) % 4 = 3, and forward from 3 gives 0.
    i = ((forward ? i + 1 : i - 1) % n + n) % n;
    SetFocus(candidates[static_cast<size_t>(i)]);
    // The single-line fields get their whole text selected, ready to be typed over. The editor
    // keeps its caret and selection, and the panel window is no edit control.
    if (candidates[static_cast<size_t>(i)] != m_editor && candidates[static_cast<size_t>(i)] != Hwnd())
        SendMessageW(candidates[static_cast<size_t>(i)], EM_SETSEL, 0, -1);
    return true;
}

void CNotePanel::OnTimer(UINT_PTR id) {
    switch (id) {
        case kTimerSave:
            SaveCurrentNote();
            break;
        case kTimerFormat:
            FormatStep();
            break;
        case kTimerAutoLock:
            CheckAutoLock();
            break;
        case kTimerDesktop:
            CheckDesktop();
            break;
        case kTimerPrintPages:
            SweepPrintPages(false);
            break;
        default:
            break;
    }
}

void CNotePanel::OnCommand(int id, int code) {
    // Focus changes and other notifications of the fields arrive here too; only changes of text
    // matter.
    if (code != EN_CHANGE) return;
    switch (id) {
        case kEditorId:
            OnEditorChange();
            break;
        case kTitleId:
            OnTitleChange();
            break;
        case kFindId:
            OnFindChange();
            break;
        case kSearchId:
            OnSearchChange();
            break;
        case kTagsId:
            OnTagsChange();
            break;
        default:
            break;
    }
}

LRESULT CNotePanel::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The casts to short keep the sign, so 0xFFFF becomes -1 for points left of or above the
    // origin. The point is in client coordinates for the button and move messages but in screen
    // coordinates for the wheel and the context menu, where (-1, -1) means the keyboard asked for
    // it. For other messages it has no meaning.
    const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    switch (msg) {
        case WM_CREATE:
            if (fw::Window::OnMessage(msg, wp, lp) == -1) return -1;
            return OnCreate();
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            // Claims the background is erased, which avoids flicker; the paint pass therefore has
            // to cover the whole client area.
            return TRUE;
        case WM_SIZE:
            fw::Window::OnMessage(msg, wp, lp);
            Relayout();
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(p);
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(p);
            return 0;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(p);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(p);
            return 0;
        case WM_MOUSELEAVE:
            // Windows ends leave tracking when it sends this message, so the flag is cleared and
            // tracking can be requested again.
            m_tracking = false;
            if (m_hoverRow != -1 || m_hoverButton != -1) {
                m_hoverRow = -1;
                m_hoverButton = -1;
                InvalidateRect(Hwnd(), nullptr, FALSE);
            }
            return 0;
        case WM_MOUSEWHEEL:
            return OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wp), p);
        case WM_KEYDOWN:
            if (OnKeyDown(static_cast<UINT>(wp))) return 0;
            break;
        case WM_CONTEXTMENU:
            OnContextMenu(reinterpret_cast<HWND>(wp), p);
            return 0;
        case WM_GETOBJECT:
            return OnGetObject(wp, lp);
        case WM_GETDLGCODE:
            // Without these codes a dialog-style message loop would use the arrow keys to move the
            // focus and they would not reach the list.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_TIMER:
            OnTimer(wp);
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wp), HIWORD(wp));
            return 0;
        case WM_NOTIFY: {
            // Every notification starts with the same header, so only hdr may be read until the
            // code shows that this is a tooltip asking for its text.
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
            if (info && info->hdr.code == TTN_NEEDTEXTW && OnToolTipText(info)) return 0;
            break;
        }
        case kMsgNoteFilesDropped:
            return OnFilesDropped(lp);
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            return OnCtlColor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
        case kMsgRunDeferred:
            RunDeferred();
            return 0;
        // Child windows get this message in place of WM_DPICHANGED. The fonts come first, because
        // the text format and the layout after them depend on their sizes.
        case WM_DPICHANGED_AFTERPARENT:
            RebuildFonts();
            ApplyBaseFormat();
            Relayout();
            return 0;
        default:
            break;
    }
    return fw::Window::OnMessage(msg, wp, lp);
}

}  // namespace korv
