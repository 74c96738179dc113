// The main window's area windows: creating them, finding them by area id,
// re-creating them, and the user's operations on areas (new, drawn on the
// desktop, delete with undo, duplicate, hide, show, focus from area to area).
#include "app/AppMessages.h"
#include "app/AreaDesktopPort.h"
#include "app/DesktopHost.h"
#include "app/MainWnd.h"
#include "app/RubberBand.h"
#include "area/AreaWnd.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "notes/store/CapturedNote.h"
#include "dialogs/area/AreaDlg.h"
#include "dialogs/area/CdTimeDlg.h"
#include "dialogs/area/MirrorCfgDlg.h"
#include "dialogs/main/HelpFile.h"
#include "dialogs/main/NewAreaTypeDlg.h"
#include "dialogs/main/ScriptRunner.h"
#include "fw/ClockSeam.h"
#include "fw/FormatText.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace korv {

namespace {

constexpr int kDeleteToastMs = 10000;
constexpr int kDuplicateToastMs = 8000;
constexpr int kHideToastMs = 5000;
constexpr int kHideAllToastMs = 3000;
constexpr int kDuplicateOffset = 28;  // pixels, not scaled
constexpr int kHoldSlop = 6;          // screen pixels, not scaled
constexpr uint64_t kHoldMs = 600;
// The hold is judged only on ticks, so it takes effect at the first tick from kHoldMs on, not
// exactly then.
constexpr UINT kHoldTickMs = 50;

// What CreateNewArea does with the new window once it exists.
enum class AfterCreation { kNothing, kRename, kSettings };

struct NewKind {
    const wchar_t* kind;
    int titleId;
    AfterCreation after;
};

// "unsorted" and "recent" can be chosen as kinds but are not stored as such: CreateNewArea turns
// them into an "items" area whose first tab has a virtual portal.
constexpr NewKind kNewKinds[] = {
    {L"items", 3, AfterCreation::kRename},         {L"clock", 61, AfterCreation::kNothing},
    {L"html", 62, AfterCreation::kSettings},       {L"disks", 74, AfterCreation::kNothing},
    {L"rss", 85, AfterCreation::kSettings},        {L"stopwatch", 105, AfterCreation::kNothing},
    {L"countdown", 106, AfterCreation::kSettings}, {L"mirror", 136, AfterCreation::kSettings},
    {L"agenda", 160, AfterCreation::kSettings},    {L"unsorted", 293, AfterCreation::kNothing},
    {L"recent", 334, AfterCreation::kNothing},     {L"notes", 343, AfterCreation::kNothing},
    {L"snippets", 345, AfterCreation::kSettings},  {L"windows", 416, AfterCreation::kNothing},
    {L"sysinfo", 419, AfterCreation::kNothing},    {L"desktops", 921, AfterCreation::kNothing},
};

// A kind missing from the table gets title 3 and no follow-up step. The kind field is then empty,
// so CreateNewArea goes on using the string it was given.
NewKind NewKindOf(const std::wstring& kind) {
    for (const NewKind& k : kNewKinds)
        if (kind == k.kind) return k;
    return NewKind{L"", 3, AfterCreation::kNothing};
}

std::wstring NewAreaId(const Config& config) {
    return config.UniqueAreaId(L"area-" + std::to_wstring(fw::TickCount()));
}

// CreateNewArea writes only the first two of these values; the third is recognised as well, so
// that RefreshVirtualPortals covers it.
bool IsVirtualPortal(const std::wstring& portal) {
    return portal == L"::unsorted" || portal == L"::recent" || portal == L"::frequent";
}

}  // namespace

// Builds a new host for each window. Several of its functions hold this, so they must not be
// called once the main window object is gone. programEnding reads m_ending at the time of the
// call, not its value at creation.
AreaHost CMainWnd::MakeAreaHost() {
    AreaHost host;
    host.callbacks = MakeAreaCallbacks();
    host.desktop = dhost::AreaDesktopPort();
    host.linksFolder = m_store.DataDir() + L"\\Links";
    host.notesFolder = m_store.DataDir() + L"\\Notes";
    host.runSettingsDialog = [this](AreaCfg& copy, HWND parent, const std::wstring& kindFolder) {
        std::vector<PairReach> elsewhere;
        // Only a mirror area's dialog gets this list; for other kinds it stays empty.
        if (copy.kind == L"mirror") elsewhere = MirrorPairsOfOtherAreas(m_store.config, copy.id);
        return areadlg::RunAreaSettingsDlg(copy, parent, kindFolder, std::move(elsewhere));
    };
    host.runCountdownTimeDialog = [](AreaCfg& copy, HWND parent) { return RunCountdownTimeDlg(copy, parent); };
    host.runScript = [](const std::wstring& path, HWND parent) { return RunScript(path, parent); };
    host.programEnding = [this] { return m_ending; };
    host.markdownLinkList = [](const std::vector<std::wstring>& paths) { return MarkdownLinkList(paths); };
    // F1 in an area: a missing help file shows nothing there.
    host.openHelp = [] { OpenHelpFile(); };
    return host;
}

// Makes the window for one entry; on failure there is a log line and the entry stays in the
// configuration. Hidden entries, and all entries while m_allHidden is set, are passed over, so
// callers can loop over the whole list without checking.
void CMainWnd::CreateAreaWnd(const AreaCfg& area, AreaOrigin origin) {
    if (area.hidden || m_allHidden) return;
    auto wnd = std::make_unique<CAreaWnd>(MakeAreaHost());
    wnd->itemsAlpha = m_store.config.itemsAlpha;
    wnd->otherAlpha = m_store.config.otherAlpha;
    wnd->ApplyOpacity();
    wnd->SetHoverReveal(m_store.config.itemsHover);
    if (!wnd->CreateArea(area, dhost::FindDesktopHost(), m_store.config.grid, origin)) {
        Log::Write(Log::kError, L"Bereichsfenster nicht erstellbar: " + area.id);
        return;
    }
    if (wnd->IsEmbedded()) {
        Log::Write(Log::kInfo, L"Bereich erstellt: " + area.id + L" (eingebettet)");
    } else if (area.onTop) {
        // An area set to stay on top is expected to be a window of its own; any other one that is
        // not embedded counts as a fallback and gets the warning below.
        Log::Write(Log::kInfo, L"Bereich erstellt: " + area.id + L" (im Vordergrund)");
    } else {
        Log::Write(Log::kInfo, L"Bereich erstellt: " + area.id + L" (freies Fenster)");
        Log::Write(Log::kWarn, L"Bereich nicht eingebettet (Rueckfall: freies Fenster): " + area.id);
    }
    // The window may have grown to its kind's minimum or to its items: the
    // configuration keeps the size shown, and the next save writes it.
    if (AreaCfg* stored = m_store.config.FindArea(area.id)) {
        // The entry is looked up by id because area may be a caller's copy, as in the undo of
        // DeleteArea, and not the stored one. x is not written back.
        stored->y = wnd->Config().y;
        stored->w = wnd->Config().w;
        stored->h = wnd->Config().h;
    }
    // A rebuild that waited for this window's modal loop runs once it ends.
    wnd->Busy().SetOnIdle([this] {
        // Posted rather than called, so the rebuild does not run inside the code of the window
        // that has just become idle.
        if (m_restorePending && Hwnd()) PostMessageW(Hwnd(), kMsgDrainRetired, 0, 0);
    });
    m_windows.Add(std::move(wnd));
}

// Hands the windows to m_windows for retirement instead of destroying them here, as one may still
// be running a menu or dialog. Removing or hiding the entry is left to the caller.
void CMainWnd::RetireAreaWindows(const std::wstring& areaId) {
    m_windows.RetireLiveIf([&](const CAreaWnd& w) { return w.Config().id == areaId; });
}

void CMainWnd::FitAreaWindowsToMonitors() {
    for (const auto& w : m_windows.Live())
        w->FitToMonitors();
}

bool CMainWnd::PointInShownArea(POINT pt) const {
    for (const auto& w : m_windows.Live()) {
        if (!w->Hwnd() || !IsWindowVisible(w->Hwnd())) continue;
        RECT r{};
        // PtInRect leaves out the right and bottom edges: in a window from x 100 to 300, 299 is a
        // hit and 300 is not.
        if (GetWindowRect(w->Hwnd(), &r) && PtInRect(&r, pt)) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// New areas

void CMainWnd::StartNew(const wchar_t* kind) {
    // One rubber band at a time; m_rubberBand stays set until kMsgDropRubberBand is handled.
    if (m_rubberBand) return;
    m_rubberBand = std::make_unique<CRubberBandWnd>();
    // The callback runs later, when the string behind kind may be gone, so it holds a copy.
    const std::wstring chosen = kind;
    m_rubberBand->SetCallback([this, chosen](const RECT& frame) {
        // An empty frame means that nothing was drawn, and no area is made.
        if (!IsRectEmpty(&frame)) CreateNewArea(frame, chosen);
        // The rubber band is dropped by a posted message because this callback belongs to it:
        // resetting the pointer here would destroy the function while it runs.
        PostMessageW(Hwnd(), kMsgDropRubberBand, 0, 0);
    });
    // A rubber band that did not begin is released at once, or it would block every later attempt.
    if (!m_rubberBand->Begin(false)) m_rubberBand.reset();
}

void CMainWnd::OnDropRubberBand() { m_rubberBand.reset(); }

// Asked at the press and again on the hold's ticks, since a dialog or mode may begin while the
// button is held.
bool CMainWnd::DesktopPressBlocked() const {
    return m_rubberBand || m_hubOpen || m_settingsOpen || m_typeDialogOpen || m_hotkeys.Peeking() ||
           m_hotkeys.InStartMenuMode();
}

void CMainWnd::OnDesktopMouseDown(WPARAM x, LPARAM y) {
    // A new press discards whatever hold was still being timed.
    m_hold.running = false;
    StopTimer(kTimerDesktopHold);
    // Narrowing to int first brings back negative coordinates, which occur on monitors left of or
    // above the primary one: a WPARAM holding -200 becomes -200 again and not a huge number.
    const POINT at{static_cast<LONG>(static_cast<int>(x)), static_cast<LONG>(static_cast<int>(y))};
    if (DesktopPressBlocked() || !dhost::IsPointOnDesktop(at)) return;
    m_hold.running = true;
    m_hold.start = at;
    m_hold.startTick = fw::TickCount();
    StartTimer(kTimerDesktopHold, kHoldTickMs);
}

void CMainWnd::OnDesktopMouseUp() {
    m_hold.running = false;
    StopTimer(kTimerDesktopHold);
}

// Runs on the ticks of the desktop hold and either waits on, begins the rubber band or gives up.
// With a press at (500, 300), a cursor at (506, 294) still counts as still, while x 507 ends the
// hold. At 550 ms the tick returns and leaves the timer running; at 600 ms it goes ahead.
void CMainWnd::StartNewFromDesktop() {
    if (!m_hold.running) {
        StopTimer(kTimerDesktopHold);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    const bool held = GetAsyncKeyState(VK_LBUTTON) < 0;
    const bool still =
        std::abs(cursor.x - m_hold.start.x) <= kHoldSlop && std::abs(cursor.y - m_hold.start.y) <= kHoldSlop;
    if (held && still && !DesktopPressBlocked()) {
        if (fw::TickCount() - m_hold.startTick < kHoldMs) return;
        m_hold.running = false;
        StopTimer(kTimerDesktopHold);
        // The desktop is tested again at the present position, since the cursor may have moved
        // within the slop or a window may have come up under it.
        if (dhost::IsPointOnDesktop(cursor) && !m_rubberBand && !m_typeDialogOpen) BeginDesktopRubberBand(cursor);
        return;
    }
    m_hold.running = false;
    StopTimer(kTimerDesktopHold);
}

// The kind is not known yet, so the frame waits in m_pendingFrame until OnRubberBandDone has asked
// for it. That message is posted so that the dialog does not run inside the rubber band's
// callback, and posted first so that it is taken up before the drop.
void CMainWnd::BeginDesktopRubberBand(POINT at) {
    m_rubberBand = std::make_unique<CRubberBandWnd>();
    m_rubberBand->SetCallback([this](const RECT& frame) {
        if (!IsRectEmpty(&frame)) {
            m_pendingFrame = frame;
            PostMessageW(Hwnd(), kMsgRubberBandDone, 0, 0);
        }
        PostMessageW(Hwnd(), kMsgDropRubberBand, 0, 0);
    });
    if (!m_rubberBand->Begin(true, at)) m_rubberBand.reset();
}

void CMainWnd::OnRubberBandDone() {
    if (m_typeDialogOpen || IsRectEmpty(&m_pendingFrame)) return;
    // The dialog's modal loop goes on dispatching messages; the flag keeps a desktop press from
    // starting another rubber band meanwhile and a second message from opening another dialog.
    m_typeDialogOpen = true;
    SetForegroundWindow(Hwnd());
    CNewAreaTypeDlg dialog(Hwnd());
    const INT_PTR result = dialog.Run();
    m_typeDialogOpen = false;
    const RECT frame = m_pendingFrame;
    // Cleared after a cancelled dialog too, so that a frame is used at most once.
    m_pendingFrame = RECT{};
    if (result == IDOK && !dialog.Kind().empty()) CreateNewArea(frame, dialog.Kind());
}

void CMainWnd::CreateNewArea(const RECT& frame, const std::wstring& kind) {
    // CreateAreaWnd makes no window while everything is hidden. This has to come before the new
    // entry is added: showing all areas creates a window for each entry, and the new one would
    // then get two.
    if (m_allHidden) HideAllAreas(false);
    const NewKind known = NewKindOf(kind);
    AreaCfg area;
    area.id = NewAreaId(m_store.config);
    area.kind = (kind == L"unsorted" || kind == L"recent") ? L"items" : kind;
    area.layout = m_store.config.defaultLayout;
    area.title = Tr(known.titleId);
    if (area.kind == L"items") {
        area.EnsureTab();
        if (kind == L"unsorted" || kind == L"recent") {
            // The portal is the chosen kind with a prefix, for example "::recent".
            area.tabs[0].portal = L"::" + kind;
            area.tabs[0].title = area.title;
        }
    }
    area.x = frame.left;
    area.y = frame.top;
    area.w = frame.right - frame.left;
    area.h = frame.bottom - frame.top;
    const std::wstring id = area.id;
    m_store.config.areas.push_back(area);
    CreateAreaWnd(m_store.config.areas.back(), AreaOrigin::kDrawn);
    SaveConfig();
    RefreshHub();

    // Null when the window could not be created; the entry stays, but there is nothing to rename
    // or set up.
    CAreaWnd* wnd = FindAreaWnd(id);
    if (!wnd) return;
    if (known.after == AfterCreation::kSettings) {
        wnd->ShowSettings();
    } else if (known.after == AfterCreation::kRename) {
        wnd->BeginRename(-1);
    }
}

// ---------------------------------------------------------------------------
// Delete, duplicate, hide

bool CMainWnd::DeleteArea(const std::wstring& areaId) {
    const AreaCfg* found = m_store.config.FindArea(areaId);
    if (!found) return false;
    // Copied before RemoveArea, after which found no longer points to this entry. The undo needs
    // the whole entry, not only its id.
    const AreaCfg copy = *found;
    // The areas lie in one contiguous vector, so the pointer difference is the position to which
    // the undo returns the entry.
    const size_t index = static_cast<size_t>(found - m_store.config.areas.data());
    m_store.config.RemoveArea(areaId);
    RetireAreaWindows(areaId);
    // A strip must not go on joining an area that is gone.
    UpdateDockLinks(nullptr, nullptr);
    SaveConfig();
    RefreshHub();
    Log::Write(Log::kInfo, L"Bereich gelöscht: " + areaId);
    PushUndo(Tr(222), [this, copy, index] {
        // The list may have become shorter since the deletion: with index 4 and only 2 areas left,
        // the entry goes in at 2, the end.
        const size_t at = std::min(index, m_store.config.areas.size());
        m_store.config.areas.insert(m_store.config.areas.begin() + static_cast<std::ptrdiff_t>(at), copy);
        CreateAreaWnd(copy);
    });
    ShowToast(
        fw::FormatText(Tr(226), {copy.title}), Tr(227), [this] { Undo(); }, kDeleteToastMs);
    return true;
}

// Puts a copy with a new id right behind the original, moved by kDuplicateOffset so that it does
// not cover it exactly. The insertion can move the vector's elements, so found must not be used
// after it.
void CMainWnd::DuplicateArea(const std::wstring& areaId) {
    const AreaCfg* found = m_store.config.FindArea(areaId);
    if (!found) return;
    AreaCfg copy = *found;
    const size_t index = static_cast<size_t>(found - m_store.config.areas.data());
    copy.id = NewAreaId(m_store.config);
    copy.title = fw::FormatText(Tr(567), {found->title});
    copy.x += kDuplicateOffset;
    copy.y += kDuplicateOffset;
    // Without this CreateAreaWnd would make no window for the copy of a hidden area.
    copy.hidden = false;
    copy.allConfigs = false;
    // The original's stopwatch and countdown progress is not taken over; the copy starts with its
    // own.
    copy.swElapsedMs = 0;
    copy.swStartedAt = 0;
    copy.swLaps.clear();
    copy.cdRemainingMs = -1;
    copy.cdEndsAt = 0;
    m_store.config.areas.insert(m_store.config.areas.begin() + static_cast<std::ptrdiff_t>(index + 1), copy);
    CreateAreaWnd(copy);
    SaveConfig();
    RefreshHub();
    Log::Write(Log::kInfo, L"Bereich dupliziert: " + areaId + L" -> " + copy.id);
    const std::wstring copyId = copy.id;
    // The undo holds only the id and looks for the area again, so it also works after the
    // duplicate has been changed or moved in the list.
    PushUndo(Tr(568), [this, copyId] {
        m_store.config.RemoveArea(copyId);
        RetireAreaWindows(copyId);
        SaveConfig();
        RefreshHub();
    });
    ShowToast(
        fw::FormatText(Tr(571), {copy.title}), Tr(227), [this] { Undo(); }, kDuplicateToastMs);
}

void CMainWnd::HideArea(const std::wstring& areaId, bool hide) {
    AreaCfg* area = m_store.config.FindArea(areaId);
    if (!area || area->hidden == hide) return;
    // Set before CreateAreaWnd, which refuses hidden entries. While all areas are hidden, showing
    // one changes only this flag; its window follows when HideAllAreas(false) runs.
    area->hidden = hide;
    const std::wstring title = area->title;
    if (hide) {
        RetireAreaWindows(areaId);
        UpdateDockLinks(nullptr, nullptr);
    } else {
        CreateAreaWnd(*area);
    }
    SaveConfig();
    RefreshHub();
    Log::Write(Log::kInfo, (hide ? L"Bereich ausgeblendet: " : L"Bereich eingeblendet: ") + areaId);
    if (hide) ShowToast(fw::FormatText(Tr(269), {title}), L"", {}, kHideToastMs);
}

// Works through m_allHidden alone and leaves the entries' own hidden flags untouched, so areas
// hidden one by one stay hidden when the rest come back.
void CMainWnd::HideAllAreas(bool hide) {
    if (hide == m_allHidden) return;
    if (hide) {
        // The start-menu mode keeps the areas in front, so it ends before their windows go.
        if (m_hotkeys.InStartMenuMode()) m_hotkeys.SetStartMenuMode(false);
        m_allHidden = true;
        m_windows.Retire(m_windows.TakeLive());
        DestroyDockLinks();
    } else {
        // Cleared before the loop, because CreateAreaWnd does nothing while it is set.
        m_allHidden = false;
        for (const AreaCfg& area : m_store.config.areas)
            CreateAreaWnd(area);
    }
    m_backdrop.SetHiddenPause(hide);
    RefreshHub();
    Log::Write(Log::kInfo, hide ? L"Alle Bereiche ausgeblendet" : L"Alle Bereiche wieder eingeblendet");
    if (hide) ShowToast(Tr(296), L"", {}, kHideAllToastMs);
}

void CMainWnd::FocusNextArea(int direction) {
    std::vector<CAreaWnd*> shown;
    for (const auto& w : m_windows.Live())
        if (w->Hwnd() && IsWindowVisible(w->Hwnd())) shown.push_back(w.get());
    if (shown.empty()) return;
    // GetFocus sees only windows of this thread; with the focus in another program it returns null
    // and current stays -1.
    const HWND focus = GetFocus();
    int current = -1;
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->Hwnd() == focus) current = static_cast<int>(i);
    const int n = static_cast<int>(shown.size());
    int target = 0;
    if (current < 0) {
        // Without a focused area, forward begins at the first one and backward at the last.
        target = direction > 0 ? 0 : n - 1;
    } else {
        // The remainder of a negative number is negative in C++, so n is added before the second
        // remainder. With 3 areas, going back from 0 gives -1, then 2; going forward from 2 gives
        // 0.
        target = ((current + direction) % n + n) % n;
    }
    shown[static_cast<size_t>(target)]->FocusArea();
}

// ---------------------------------------------------------------------------
// Re-creation and refreshes

void CMainWnd::RestoreAreas() {
    // Retired windows that still run a loop are safe; but a rebuild while a
    // shown window runs one would pull the window from under its own dialog
    // or menu and show a second copy of the area beside it: wait for the loop.
    if (m_windows.AnyBusy()) {
        m_restorePending = true;
        return;
    }
    m_restorePending = false;
    // The old windows go first, so that no area is shown twice.
    m_windows.RetireAll();
    for (const AreaCfg& area : m_store.config.areas)
        CreateAreaWnd(area);
    if (HWND host = dhost::FindDesktopHost()) dhost::SetDesktopIconsAlpha(host, 255);
    m_backdrop.Reset();
    UpdateDockLinks(nullptr, nullptr);
    RefreshHub();
    Log::Write(Log::kInfo, L"Bereiche wiederhergestellt: " + std::to_wstring(m_windows.Live().size()));
}

// Passes changed settings to the windows that exist; it neither creates nor retires one, and a
// window without an entry is left as it is.
void CMainWnd::RefreshAreasFromConfig() {
    for (const auto& w : m_windows.Live())
        if (const AreaCfg* area = m_store.config.FindArea(w->Config().id)) w->ApplyConfig(*area);
}

// Matches the set of windows to the configuration: windows whose entry is gone or hidden are
// retired, entries without a window get one. Windows that stay are not given new settings here;
// RefreshAreasFromConfig does that.
void CMainWnd::SyncAreaWindows() {
    m_windows.RetireLiveIf([&](const CAreaWnd& w) {
        const AreaCfg* area = m_store.config.FindArea(w.Config().id);
        return !area || area->hidden;
    });
    for (const AreaCfg& area : m_store.config.areas)
        if (!FindAreaWnd(area.id)) CreateAreaWnd(area);
    if (HWND host = dhost::FindDesktopHost()) dhost::SetDesktopIconsAlpha(host, 255);
    m_backdrop.Reset();
    RefreshHub();
}

void CMainWnd::RefreshVirtualPortals() {
    for (const auto& w : m_windows.Live()) {
        const AreaCfg& cfg = w->Config();
        // An empty tab list must be left out here: the upper bound of the clamp below would be -1,
        // under its lower bound, which std::clamp does not allow.
        if (cfg.kind != L"items" || cfg.tabs.empty()) continue;
        // An index outside the list is brought to the nearest tab: with 3 tabs, 5 becomes 2 and -1
        // becomes 0. Only the active tab's portal decides whether the window is refreshed.
        const int tab = std::clamp(cfg.activeTab, 0, static_cast<int>(cfg.tabs.size()) - 1);
        if (IsVirtualPortal(cfg.tabs[static_cast<size_t>(tab)].portal)) w->RefreshPortal();
    }
}

void CMainWnd::RequestPortalRefresh() {
    // While a request is marked as posted, further ones do nothing, so a burst of changes leads to
    // one message. The flag takes the result of PostMessageW, so a failed post does not block the
    // next request.
    if (Hwnd() && !m_virtualPortalRefreshPosted)
        m_virtualPortalRefreshPosted = PostMessageW(Hwnd(), kMsgRefreshVirtualPortals, 0, 0) != FALSE;
}

}  // namespace korv
