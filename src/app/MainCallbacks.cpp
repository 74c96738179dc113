// The 34 calls an area window makes into the main window. Each is bound to
// the main window only; the area passes itself or its id. Calls whose action
// can destroy the calling window or open a dialog of the main window only
// post, so the action runs after the area has returned to the message loop.
#include "app/AppMessages.h"
#include "app/MainWnd.h"
#include "area/AreaWnd.h"
#include "core/DesktopHelpers.h"
#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "dialogs/main/NewEntryDlg.h"
#include "fw/Dpi.h"
#include "fw/FormatText.h"
#include "notes/store/CapturedNote.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

// Builds the set of callbacks handed to an area window and carries out what they ask for. Handlers
// that change data follow a common path: change m_store.config, save it, then bring the windows
// into line through RefreshAreasFromConfig() or RequestPortalRefresh(). Removals also push an undo
// step that holds the removed data. The second half treats the visible area windows as rectangles,
// finds those docked below one another and gives them a common left edge and width.
constexpr size_t kUsageListMax = 60;
constexpr int kEntryExistsToastMs = 4000;
constexpr int kRemoveHintToastMs = 6000;
constexpr int kTabClearedToastMs = 8000;
constexpr int kNoteDeletedToastMs = 8000;
// Separate from the constant of the same name used for saved arrangement files; each belongs to
// its own source file.
constexpr int kSavedToastMs = 3000;
constexpr int kNoNotesAreaToastMs = 5000;
constexpr int kNoSnippetsAreaToastMs = 4000;
constexpr int kNoteFailedToastMs = 4000;

}  // namespace

// Has to run once the main window exists, because the posting callbacks keep its handle by value.
// The others capture this, so the main window must outlive the areas that hold them.
AreaCallbacks CMainWnd::MakeAreaCallbacks() {
    AreaCallbacks cb;
    const HWND self = Hwnd();
    // Posting returns at once and the action runs later from the message loop, when the area's own
    // handler is no longer on the stack. A posted message carries integers, so callbacks with an
    // id string go through helper methods instead.
    auto post = [self](UINT msg, WPARAM wp) { PostMessageW(self, msg, wp, 0); };

    cb.areaChanged = [this](const AreaCfg& record) { OnAreaChanged(record); };
    cb.drop = [this](const std::wstring& target, const std::wstring& source, int tab,
                     const AreaCallbacks::Paths& paths) { OnItemsDropped(target, source, tab, paths); };
    cb.undo = [post] { post(kMsgUndo, 0); };
    cb.nextArea = [this](int direction) { FocusNextArea(direction); };
    cb.deleteArea = [this](const std::wstring& id) { PostDeleteArea(id); };
    cb.areaAction = [this](int action, const std::wstring& id) { PostAreaAction(static_cast<WPARAM>(action), id); };
    cb.opacityDialog = [post](bool itemsAreas) { post(WM_COMMAND, itemsAreas ? kCmdOpacityItems : kCmdOpacityOthers); };
    cb.hideArea = [this](const std::wstring& id) { PostHideArea(id); };
    cb.hoverReveal = [this](bool on) { OnHoverRevealChanged(on); };
    cb.newRuleFromItem = [this](const std::wstring& path) { OnNewRuleFromItem(path); };
    // A script path selects editing, and the area and tab then go unused. The next callback does
    // the reverse: an empty path with an area and tab creates a new entry there.
    cb.editScript = [this](std::wstring path) { RunEntryDialog(std::move(path), L"", 0); };
    cb.newLinkEntry = [this](const std::wstring& id, int tab) { RunEntryDialog(L"", id, tab); };
    cb.groupDrop = [this](const std::wstring& groupFile, const AreaCallbacks::Paths& paths) {
        OnDropIntoGroup(groupFile, paths);
    };
    cb.iconsRemoved = [this](const std::wstring& id, int tab, const ClearedItems& cleared, const std::wstring& name) {
        // One removed item is named in the undo label, several are counted: three items give the
        // text with 3 in it. Unlike clearing a tab, this shows no toast of its own here.
        const std::wstring label = cleared.items.size() == 1
                                       ? fw::FormatText(Tr(1152), {name})
                                       : fw::FormatText(Tr(1153), {static_cast<int>(cleared.items.size())});
        PushItemsRestore(label, id, tab, cleared);
    };
    cb.removeHint = [this] { OnFirstRemoval(); };
    cb.tabCleared = [this](const std::wstring& id, int tab, const ClearedItems& cleared, const std::wstring& name) {
        PushItemsRestore(fw::FormatText(Tr(1150), {name}), id, tab, cleared);
        ShowToast(
            fw::FormatText(Tr(1151), {name}), Tr(227), [this] { Undo(); }, kTabClearedToastMs);
    };
    // The list is capped, so a long history does not fill the area that shows it.
    cb.usageHistory = [this](bool byCount) { return m_store.config.UsageList(byCount, kUsageListMax); };
    cb.recordUsage = [this](const AreaCallbacks::Paths& paths) { OnItemsUsed(paths); };
    cb.clearUsage = [this] {
        m_store.config.usage.clear();
        SaveConfig();
        RequestPortalRefresh();
    };
    cb.forgetUsage = [this](const AreaCallbacks::Paths& paths) { OnRemoveFromHistory(paths); };
    cb.newVirtualDesktop = [post] { post(kMsgNewVirtualDesktop, 0); };
    cb.quickNote = [post] { post(WM_COMMAND, kCmdQuickNote); };
    cb.clipboardToNote = [post] { post(WM_COMMAND, kCmdClipboardToNote); };
    cb.notesBackup = [post] { post(WM_COMMAND, kCmdBackupNotes); };
    cb.placedItems = [this] { return m_store.config.PlacedItemPaths(); };
    cb.endStartMenuMode = [post] { post(kMsgStartMenuModeOff, 0); };
    cb.dockedBelow = [this](const CAreaWnd* a) { return StackBelow(a); };
    cb.alignStack = [this](const CAreaWnd* a, bool fromTop) { AlignStack(a, fromTop); };
    cb.updateDockLinks = [this](const CAreaWnd* a, const RECT* proposed) { UpdateDockLinks(a, proposed); };
    cb.notesAreas = [this](const std::wstring& ownId) { return OtherNotesAreas(ownId); };
    cb.addNote = [this](const std::wstring& id, const Note& note) { return AddNoteToArea(id, note); };
    cb.noteDeleted = [this](const std::wstring& id, const std::wstring& noteId, const std::wstring& title) {
        OnNoteDeleted(id, noteId, title);
    };
    cb.saveAsNote = [this](const std::wstring& title, const std::wstring& text) { SaveAsNote(title, text); };
    cb.saveAsSnippet = [this](const std::wstring& title, const std::wstring& text) {
        return SaveAsSnippet(title, text);
    };
    return cb;
}

// The area sends its whole record, which replaces the stored one with the same id. A record whose
// id is not in the active configuration is dropped, though the save still takes place.
void CMainWnd::OnAreaChanged(const AreaCfg& record) {
    if (AreaCfg* area = m_store.config.FindArea(record.id)) *area = record;
    SaveConfig();
    // An edit may have changed what the snippet hook depends on, so it is set up again after each
    // change to a snippets area.
    if (record.kind == L"snippets") InstallSnippetHook();
}

void CMainWnd::OnItemsDropped(const std::wstring& areaId, const std::wstring& sourceId, int tab,
                              const std::vector<std::wstring>& paths) {
    // The count covers entries that really changed. Dropping items where they already are gives 0,
    // and then nothing is saved or redrawn. The source id serves the log line alone.
    const int n = m_store.config.AddItemsToTab(areaId, tab, paths);
    Log::Write(Log::kInfo, L"Drop auf " + areaId + (sourceId.empty() ? L" (extern)" : L" von " + sourceId) + L": " +
                               std::to_wstring(n) + L" geändert");
    if (n <= 0) return;
    SaveConfig();
    RefreshAreasFromConfig();
}

// One setting applies to all areas, so it is stored once and handed to the windows directly.
// Windows returning from a parked configuration receive it in ActivateConfigurationAreas.
void CMainWnd::OnHoverRevealChanged(bool on) {
    m_store.config.itemsHover = on;
    m_windows.ForEach([on](CAreaWnd& w) { w.SetHoverReveal(on); });
    SaveConfig();
}

// The strings are taken by value because the dialog runs its own message loop, during which the
// calling area and its strings may go away.
void CMainWnd::RunEntryDialog(std::wstring scriptPath, std::wstring areaId, int tab) {
    // That message loop can also deliver a second request; the flag turns it down while the first
    // dialog is open.
    if (m_entryDialogOpen) return;
    m_entryDialogOpen = true;
    SetForegroundWindow(Hwnd());
    std::vector<std::wstring> results;
    const bool ok = RunNewEntryDialog(scriptPath, results);
    m_entryDialogOpen = false;
    if (!ok) return;
    if (!scriptPath.empty()) {
        Log::Write(Log::kInfo, L"Script bearbeitet: " + scriptPath);
        // An edited script keeps its path, so no entry in the configuration changes. The refresh
        // is there for what the areas show of it, and nothing needs saving.
        RefreshAreasFromConfig();
        return;
    }
    if (results.empty()) return;
    const int n = m_store.config.AddItemsToTab(areaId, tab, results);
    Log::Write(Log::kInfo, L"Neuer Eintrag in " + areaId + L": " + std::to_wstring(n) + L" übernommen");
    if (n > 0) {
        SaveConfig();
        RefreshAreasFromConfig();
    } else {
        // The dialog succeeded but the tab took none of the paths, so the user is told why nothing
        // new appears.
        ShowToast(Tr(1366), L"", {}, kEntryExistsToastMs);
    }
}

// New entries go into the data folder's links folder; an edited script keeps its path.
bool CMainWnd::RunNewEntryDialog(const std::wstring& scriptPath, std::vector<std::wstring>& results) {
    CNewEntryDlg dialog(m_store.DataDir() + L"\\Links", Hwnd(), scriptPath);
    if (dialog.Run() != IDOK) return false;
    results = dialog.CreatedPaths();
    return true;
}

void CMainWnd::OnDropIntoGroup(const std::wstring& groupFile, const std::vector<std::wstring>& paths) {
    const int n = korv::AddToGroupFile(groupFile, paths);
    Log::Write(Log::kInfo, L"Drop in Gruppe " + groupFile + L": " + std::to_wstring(n) + L" aufgenommen");
    // With nothing added to the group file, the areas still show the right state.
    if (n <= 0) return;
    SaveConfig();
    RefreshAreasFromConfig();
}

uint64_t CMainWnd::PushItemsRestore(const std::wstring& label, const std::wstring& areaId, int tab,
                                    const ClearedItems& cleared) {
    // The step captures copies of the ids and the cleared items, since the caller's references are
    // gone by the time it runs. The value from PushUndo is passed on to the caller.
    return PushUndo(label, [this, areaId, tab, cleared] {
        m_store.config.RestoreTabItems(areaId, tab, cleared);
        RefreshAreasFromConfig();
        SaveConfig();
    });
}

void CMainWnd::OnFirstRemoval() {
    if (m_store.config.hintRemoveShown) return;
    // The flag is saved before the toast is shown, so the hint stays a one-time event across
    // restarts.
    m_store.config.hintRemoveShown = true;
    SaveConfig();
    ShowToast(Tr(235), L"", {}, kRemoveHintToastMs);
}

void CMainWnd::OnItemsUsed(const std::vector<std::wstring>& paths) {
    // The clock is read once, so all paths used together carry the same time.
    const int64_t now = NowUnixMs();
    for (const std::wstring& path : paths)
        m_store.config.RecordUsage(path, now);
    SaveConfig();
    RequestPortalRefresh();
}

void CMainWnd::OnRemoveFromHistory(const std::vector<std::wstring>& paths) {
    // The whole list is copied, not just the entries being removed, so undo brings back their
    // order as well. It also replaces any usage recorded in between.
    const std::vector<UsageEntry> before = m_store.config.usage;
    auto listed = [&paths](const UsageEntry& e) { return std::find(paths.begin(), paths.end(), e.p) != paths.end(); };
    m_store.config.usage.erase(std::remove_if(m_store.config.usage.begin(), m_store.config.usage.end(), listed),
                               m_store.config.usage.end());
    // If none of the paths was in the history the size is unchanged, and no undo step without
    // effect is pushed.
    if (m_store.config.usage.size() != before.size()) {
        PushUndo(Tr(1154), [this, before] {
            m_store.config.usage = before;
            SaveConfig();
            RequestPortalRefresh();
        });
    }
    SaveConfig();
    RequestPortalRefresh();
}

// Returns pairs of id and title. An area without a window is left out, so the caller is offered
// areas that are actually open; a title may be empty.
std::vector<std::pair<std::wstring, std::wstring>> CMainWnd::OtherNotesAreas(const std::wstring& ownId) const {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (const AreaCfg& area : m_store.config.areas)
        if (area.kind == L"notes" && area.id != ownId && FindAreaWnd(area.id)) out.emplace_back(area.id, area.title);
    return out;
}

void CMainWnd::OnNoteDeleted(const std::wstring& areaId, const std::wstring& noteId, const std::wstring& title) {
    const std::wstring label = fw::FormatText(Tr(1249), {title});
    // The deleted note is not held in memory. The step keeps the two ids and fetches the note back
    // from the trash, so it depends on the note still being there.
    PushUndo(label, [this, areaId, noteId] { RestoreNoteFromTrash(areaId, noteId); });
    ShowToast(
        label, Tr(227), [this] { Undo(); }, kNoteDeletedToastMs);
}

void CMainWnd::SaveAsNote(const std::wstring& title, const std::wstring& text) {
    const std::vector<std::pair<std::wstring, std::wstring>> areas = NotesAreas();
    if (areas.empty()) {
        ShowToast(Tr(1338), L"", {}, kNoNotesAreaToastMs);
        return;
    }
    Note note;
    // Text that yields no note ends the call without a message.
    if (!NoteFromCapturedText(text, L"", Tr(1237), note)) return;
    // A given title wins over the one derived from the text.
    if (!title.empty()) note.title = title;
    const std::wstring target = PreferredNoteArea(areas);
    if (AddNoteToArea(target, note)) {
        ShowToast(fw::FormatText(Tr(1337), {NoteAreaLabel(target)}), L"", {}, kSavedToastMs);
        return;
    }
    ShowToast(Tr(1191), L"", {}, kNoteFailedToastMs);
}

// Tries the snippets areas in configuration order and stops at the first one that has a window and
// accepts the snippet. The result is false, with a toast, when none does.
bool CMainWnd::SaveAsSnippet(const std::wstring& title, const std::wstring& text) {
    for (const AreaCfg& area : m_store.config.areas) {
        if (area.kind != L"snippets") continue;
        CAreaWnd* wnd = FindAreaWnd(area.id);
        if (!wnd || !AddSnippetToArea(*wnd, title, text)) continue;
        ShowToast(fw::FormatText(Tr(1333), {area.title.empty() ? area.id : area.title}), L"", {}, kSavedToastMs);
        return true;
    }
    ShowToast(Tr(1334), L"", {}, kNoSnippetsAreaToastMs);
    return false;
}

// ---------------------------------------------------------------------------
// Docked stacks

namespace {

// The two lists run in parallel: windows[i] has the rectangle rects[i], so an index found by the
// geometry helpers leads straight back to its window.
struct ShownAreas {
    std::vector<CAreaWnd*> windows;
    std::vector<RECT> rects;
    size_t position = SIZE_MAX;  // of the asking area, SIZE_MAX when not shown
    int tolerance = 16;
};

ShownAreas CollectShown(const CMainWnd::AreaWindowList& list, const CAreaWnd* area) {
    ShownAreas s;
    for (const auto& w : list) {
        // Hidden windows keep their last rectangle and would otherwise still count as part of a
        // stack.
        if (!w->Hwnd() || !IsWindowVisible(w->Hwnd())) continue;
        RECT r{};
        GetWindowRect(w->Hwnd(), &r);
        // Taken before the window is added, so it equals the index the window is about to get.
        if (w.get() == area) s.position = s.windows.size();
        s.windows.push_back(w.get());
        s.rects.push_back(r);
    }
    // The docking tolerance follows the monitor of the asking area; without an area or a window
    // handle the default DPI is used.
    const UINT dpi = area && area->Hwnd() ? fw::DpiOf(area->Hwnd()) : fw::kDefaultDpi;
    s.tolerance = fw::ScaleForDpi(kDockTolerance, dpi);
    return s;
}

}  // namespace

std::vector<CAreaWnd*> CMainWnd::StackBelow(const CAreaWnd* area) const {
    const ShownAreas s = CollectShown(m_windows.Live(), area);
    std::vector<CAreaWnd*> out;
    // An area that is not on screen has nothing docked to it.
    if (s.position == SIZE_MAX) return out;
    // The asking area itself is filtered out. With position 2 and a stack of 2 and 4, the result
    // holds windows[4] alone.
    for (size_t i : CollectStackBelow(s.rects, s.position, s.tolerance))
        if (i != s.position) out.push_back(s.windows[i]);
    return out;
}

void CMainWnd::AlignStack(const CAreaWnd* area, bool fromTop) {
    const ShownAreas s = CollectShown(m_windows.Live(), area);
    if (s.position == SIZE_MAX) return;
    // From the top, the whole stack takes the edge and width of its highest area; otherwise the
    // asking area sets them for those below it.
    const size_t start = fromTop ? FindStackTop(s.rects, s.position, s.tolerance) : s.position;
    const RECT& r = s.rects[start];
    // The rectangles were captured before the loop, so moving one window does not affect which
    // others belong to the stack. A start from 100 to 420 gives each one below it left 100 and
    // width 320.
    for (size_t i : CollectStackBelow(s.rects, start, s.tolerance))
        if (i != start) s.windows[i]->SetLeftWidth(r.left, r.right - r.left, true);
    // The links between docked windows are worked out again once all of them have their new place.
    UpdateDockLinks(nullptr, nullptr);
}

}  // namespace korv
