/*
 * Runs the compare dialog: one worker thread searches the pairs for differences, the user adjusts
 * the action of each row, and a second worker carries the chosen actions out. The worker functions
 * leave the controls alone; they report through m_handOver, counters and done flags, which OnTimer
 * polls on the UI thread. m_rows holds the rows found, and m_visible the indices of those the
 * filters show, in list order. StartCompare and OnRun both refuse to start while either worker is
 * active, so the two do not overlap. Each finished run starts a new comparison, since the rows no
 * longer describe the folders.
 */
#include "mirror/ui/MirrorCompareDlg.h"

#include "mirror/engine/MirrorDryRun.h"
#include "mirror/engine/MirrorFileOps.h"
#include "mirror/engine/MirrorTexts.h"
#include "mirror/engine/PairLabel.h"
#include "mirror/engine/PairRoots.h"
#include "mirror/engine/PairStateFiles.h"

#include "core/DialogPalette.h"
#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "fw/PopupMenu.h"
#include "fw/WindowText.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace korv {

namespace {

constexpr int kMinControlSize = 10;
constexpr int kKeyboardMenuOffset = 40;

// Controls that follow the right or bottom edge when the dialog is resized. A control missing here
// keeps its place, and one added here needs a matching branch in OnSize unless it should move with
// the buttons.
constexpr int kAnchoredIds[] = {kCompareListId,   kCompareSummaryId, kCompareHintId,
                                kCompareStatusId, kCompareRunId,     IDCANCEL};

}  // namespace

CMirrorCompareDlg::CMirrorCompareDlg(std::vector<MirrorPair> pairs, MirrorOptions areaOptions, MirrorEngine* engine,
                                     int32_t initialPair, HWND owner)
    : fw::Dialog(fw::DialogTemplate::FromResource(kCompareDialog)),
      m_owner(owner),
      m_pairs(std::move(pairs)),
      m_areaOptions(std::move(areaOptions)),
      m_engine(engine),
      m_initialPair(initialPair) {
    // m_effective runs parallel to m_pairs: the same index gives a pair and its options. Workers
    // and CellText rely on this, so neither list may change alone while the dialog lives.
    for (const MirrorPair& p : m_pairs)
        m_effective.push_back(EffectivePairOptions(m_areaOptions, p));
}

CMirrorCompareDlg::~CMirrorCompareDlg() {
    Destroy();
    // A dialog that never got a window still joins what it may have started.
    JoinWorkers();
    // Does nothing if OnDestroy has resumed the engine already, as the flag is cleared there.
    ResumeEngineAfterRun();
}

// Fills the controls, records the layout that OnSize works from, and only then starts the timer
// and the first comparison. The comparison comes last because StartCompare uses the list, the
// summary and the buttons.
bool CMirrorCompareDlg::OnInitDialog() {
    HWND dlg = Hwnd();
    SetWindowTextW(dlg, Tr(696));
    const std::pair<int, int> texts[] = {
        {kComparePairLabelId, 697}, {kCompareSearchLabelId, 699}, {kCompareAgainId, 705}, {kCompareToTargetId, 706},
        {kCompareToSourceId, 707},  {kCompareDeleteId, 708},      {kCompareSkipId, 709},  {kCompareResetId, 710},
        {kCompareHintId, 741},      {kCompareRunId, 711},         {IDCANCEL, 712},
    };
    for (const auto& [id, text] : texts)
        SetDlgItemTextW(dlg, id, Tr(text));

    HWND pairBox = Item(kComparePairBoxId);
    // The entry for all pairs takes position 0, so pair i stands at i + 1. ApplyFilterAndSort
    // takes the 1 off again.
    SendMessageW(pairBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Tr(698)));
    for (const MirrorPair& p : m_pairs) {
        const std::wstring entry = FormatPairText(p);
        SendMessageW(pairBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    const bool oneFirst = m_initialPair >= 0 && static_cast<size_t>(m_initialPair) < m_pairs.size();
    SendMessageW(pairBox, CB_SETCURSEL, oneFirst ? static_cast<WPARAM>(m_initialPair + 1) : 0, 0);
    HWND kindBox = Item(kCompareKindBoxId);
    // The entries must be added in the order of the kKindFilter constants, because the position
    // chosen in the box is used directly as the filter kind.
    for (int text = 700; text <= 704; ++text)
        SendMessageW(kindBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Tr(text)));
    SendMessageW(kindBox, CB_SETCURSEL, 0, 0);

    HWND list = Item(kCompareListId);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT,
                 LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
    m_cellTip.Attach(list, IsDarkTheme());
    // These widths only serve to create the columns; SetColumnWidths replaces them below.
    const std::pair<int, int> columns[] = {{713, 100}, {714, 100}, {715, 200}, {716, 100}, {717, 100}};
    for (int i = 0; i < kCompareColumnCount; ++i) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        c.pszText = const_cast<wchar_t*>(Tr(columns[i].first));
        c.cx = columns[i].second;
        c.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
    }
    // Up to this point OnFilterChange ignores notices, so filling the controls cannot trigger a
    // filter pass on an unfinished list.
    m_listReady = true;

    DialogThemeOptions theme;
    theme.mutedIds = {kCompareHintId};
    theme.footer = true;
    ApplyDialogTheme(this, theme);

    RECT client{};
    GetClientRect(dlg, &client);
    // Taken together with the rectangles below: OnSize adds the growth since this moment to each
    // control's original place.
    m_initialClient = {client.right, client.bottom};
    for (int id : kAnchoredIds) {
        RECT r{};
        GetWindowRect(Item(id), &r);
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        m_layout[id] = r;
    }
    RECT window{};
    GetWindowRect(dlg, &window);
    // The opening size is also the smallest size allowed, which keeps the anchored controls from
    // being pushed over the fixed ones.
    m_minTrack = {window.right - window.left, window.bottom - window.top};

    ReadThroughput();
    SetColumnWidths();
    // The timer is what notices that a worker has finished; without it the dialog would stay busy
    // for good.
    SetTimer(dlg, kCompareTimerId, kCompareTimerMs, nullptr);
    StartCompare();
    return true;
}

// Merges the run logs of all configured pairs, disabled ones included, and sorts them newest first
// before averaging. The result feeds the time estimate in UpdateSummary and is read once per
// dialog, so a run started here does not alter it.
void CMirrorCompareDlg::ReadThroughput() {
    std::vector<MirrorRunRecord> all;
    for (const MirrorPair& p : m_pairs) {
        std::vector<MirrorRunRecord> records;
        ReadRunLog(m_areaOptions.stateFolder, p, records);
        all.insert(all.end(), records.begin(), records.end());
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const MirrorRunRecord& a, const MirrorRunRecord& b) { return a.startMs > b.startMs; });
    m_throughput = AverageThroughput(all);
}

void CMirrorCompareDlg::SetColumnWidths() const {
    HWND list = Item(kCompareListId);
    if (!list) return;
    RECT units{0, 0, 100, 0};
    // Converts 100 horizontal dialog units to pixels, so the widths follow the dialog font. With u
    // = 150 the columns get 180, 129 and twice 168 pixels; a client width of 1000 leaves 355 for
    // the path.
    MapDialogRect(Hwnd(), &units);
    const int u = std::max<int>(units.right, 1);
    const int action = u * 120 / 100;
    const int kind = u * 86 / 100;
    const int side = u * 112 / 100;
    RECT client{};
    GetClientRect(list, &client);
    // In a narrow list the path column still gets the width of the action column, and the columns
    // together may then exceed the list.
    const int path = std::max<int>(client.right - (2 * side + kind + action), action);
    const int widths[kCompareColumnCount] = {action, kind, path, side, side};
    for (int i = 0; i < kCompareColumnCount; ++i)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), MAKELPARAM(widths[i], 0));
}

// Places each anchored control from its original rectangle plus the total growth, not from its
// current position, so repeated resizing adds up no errors. The list grows both ways, the summary
// and hint move down and widen, the status moves down, and the buttons move with the corner.
// WM_SIZE can arrive before the layout is recorded; the empty map then ends the call.
void CMirrorCompareDlg::OnSize(UINT type) {
    if (type == SIZE_MINIMIZED || m_layout.empty()) return;
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const int dx = client.right - m_initialClient.cx;
    const int dy = client.bottom - m_initialClient.cy;
    for (const auto& [id, r] : m_layout) {
        int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
        if (id == kCompareListId) {
            w += dx;
            h += dy;
        } else if (id == kCompareSummaryId || id == kCompareHintId) {
            y += dy;
            w += dx;
        } else if (id == kCompareStatusId) {
            y += dy;
        } else {
            x += dx;
            y += dy;
        }
        // Moves without repainting; the one RedrawWindow below paints everything in its final
        // place.
        MoveWindow(Item(id), x, y, std::max(w, kMinControlSize), std::max(h, kMinControlSize), FALSE);
    }
    SetColumnWidths();
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int CMirrorCompareDlg::EnabledPairCount() const {
    return static_cast<int>(
        std::count_if(m_pairs.begin(), m_pairs.end(), [](const MirrorPair& p) { return p.enabled; }));
}

void CMirrorCompareDlg::SetStatus(const std::wstring& text) const {
    SetDlgItemTextW(Hwnd(), kCompareStatusId, text.c_str());
}

// Empties the list and resets the shared state before the thread exists. m_compareDone in
// particular must be false by then: clearing it later could wipe out the signal of a quick worker,
// and OnCompareFinished would not be called.
void CMirrorCompareDlg::StartCompare() {
    if (m_compareRunning || m_runRunning) return;
    if (m_compareThread.joinable()) m_compareThread.join();
    m_rows.clear();
    m_visible.clear();
    // The list must forget its items along with m_visible, or it would go on asking for rows that
    // are gone.
    SendMessageW(Item(kCompareListId), LVM_SETITEMCOUNT, 0, LVSICF_NOSCROLL);
    m_compareControl.stop = false;
    m_foundCount = 0;
    m_compareDone = false;
    m_compareRunning = true;
    UpdateSummary();
    SetStatus(fw::FormatText(Tr(735), {0}));
    m_handOver.Reset();
    m_listTruncated = false;
    m_currentPairIndex = -1;
    SetControlPath(&m_compareControl, L"");
    m_compareThread = std::thread([this] { CompareWorker(); });
    UpdateButtons();
}

// Runs on the compare thread and reads m_pairs and m_effective without a lock, as they stay
// unchanged after construction. Exceptions end here, because one that left the thread function
// would terminate the program.
void CMirrorCompareDlg::CompareWorker() noexcept {
    std::vector<std::wstring> errors;
    bool truncated = false;
    try {
        for (size_t i = 0; i < m_pairs.size() && !m_compareControl.stop; ++i) {
            const MirrorPair& pair = m_pairs[i];
            if (!pair.enabled) continue;
            m_currentPairIndex = static_cast<int32_t>(i);
            SetControlPath(&m_compareControl, L"");
            const MirrorOptions& options = m_effective[i];
            size_t count = 0;
            // Called for each difference found in the pair. It gives false only for a requested
            // stop; entries that get no row still return true, so the walk goes on.
            const MirrorOpSink sink = [&](MirrorOp& op) {
                if (m_compareControl.stop) return false;
                if (op.kind == MirrorOpKind::New && op.isFolder) return true;
                // The limit applies to each pair separately, so a huge first pair does not crowd
                // out the next. Entries beyond it are dropped from both the list and a later run,
                // and the flag lets the summary say so.
                if (count >= kMaxCompareRowsPerPair) {
                    truncated = true;
                    return true;
                }
                CompareRow row;
                row.op = op;
                row.pairIndex = static_cast<int32_t>(i);
                row.action = row.defaultAction = row.DefaultAction(options.deleteExtra);
                // Lower-cased once here, since searching and sorting read this text many times.
                row.lowerPath = ToLower(op.relPath);
                m_handOver.Push(std::move(row));
                ++count;
                ++m_foundCount;
                return true;
            };
            std::wstring side;
            // A failure that names no side adds no error text. The message shows the folder as
            // stored in the pair, not its resolved path.
            if (!DryRunPair(pair, ResolvePairPaths(pair), options, &m_compareControl, sink, &side) && !side.empty())
                errors.push_back(fw::FormatText(Tr(744), {side == L"dst" ? pair.dst : pair.src}));
        }
    } catch (...) {
        Log::Write(Log::kError, L"Spiegelvergleich mit Ausnahme beendet");
    }
    // Finish has to come before the done flag: once the UI thread sees the flag it takes the
    // results. Both lines also run after an exception, so the dialog does not stay busy.
    m_handOver.Finish(std::move(errors), truncated);
    m_compareDone = true;
}

// Each tick either shows progress or finishes a worker that has set its done flag.
void CMirrorCompareDlg::OnTimer() {
    if (m_compareRunning) {
        if (m_compareDone) {
            OnCompareFinished();
        } else {
            FlushPendingRows(false);
            ShowCompareProgress();
        }
    }
    if (m_runRunning) {
        if (m_runDone) {
            OnRunFinished();
        } else {
            SetStatus(fw::FormatText(Tr(737), {m_runProgress.load(), m_runTotal}));
        }
    }
}

// Flush may add rows to m_rows and still return false. That does not upset the list, because rows
// are appended at the end and the indices in m_visible keep their meaning until the next filter
// pass.
void CMirrorCompareDlg::FlushPendingRows(bool force) {
    if (!m_handOver.Flush(m_rows, force, fw::TickCount())) return;
    ApplyFilterAndSort();
    UpdateSummary();
}

void CMirrorCompareDlg::ShowCompareProgress() {
    std::wstring text = fw::FormatText(Tr(735), {m_foundCount.load()});
    // Read once into a local, as the worker may move on to the next pair between the range check
    // and the use.
    const int32_t current = m_currentPairIndex;
    if (EnabledPairCount() > 1 && current >= 0 && static_cast<size_t>(current) < m_pairs.size())
        text += L" · " + m_pairs[static_cast<size_t>(current)].src;
    const std::wstring path = ControlPath(m_compareControl);
    if (!path.empty()) text += L" · " + fw::FormatText(Tr(866), {L"\\" + path});
    SetStatus(text);
}

// Joins first, so that every row is in m_handOver before the forced flush collects the rest.
void CMirrorCompareDlg::OnCompareFinished() {
    if (m_compareThread.joinable()) m_compareThread.join();
    FlushPendingRows(true);
    std::vector<std::wstring> errors;
    m_handOver.TakeResult(errors, m_listTruncated);
    m_compareRunning = false;
    // Repeated on purpose: the flush above does nothing when no rows are left over, and the
    // truncation notice is known only since TakeResult.
    ApplyFilterAndSort();
    UpdateSummary();
    std::wstring status = m_rows.empty() ? Tr(746) : Tr(736);
    for (const std::wstring& e : errors)
        status += L" · " + e;
    SetStatus(status);
    UpdateButtons();
}

// Reads the filter controls, rebuilds m_visible and tells the list its new length. The list stores
// no texts; it asks for them through FillDispInfo when it draws.
void CMirrorCompareDlg::ApplyFilterAndSort() {
    CompareFilter filter;
    filter.search = ToLower(fw::WindowText(Item(kCompareSearchId)));
    // Position 0 becomes -1, meaning all pairs, and position 3 becomes pair 2. With no selection
    // the box returns -1, which turns into -2 and is raised to -1 below.
    filter.pair = static_cast<int32_t>(SendMessageW(Item(kComparePairBoxId), CB_GETCURSEL, 0, 0)) - 1;
    if (filter.pair < -1) filter.pair = -1;
    filter.kind = static_cast<int32_t>(SendMessageW(Item(kCompareKindBoxId), CB_GETCURSEL, 0, 0));
    if (filter.kind < 0) filter.kind = kKindFilterAll;
    // The qualifier is needed because the member function of the same name hides the free one.
    korv::ApplyFilterAndSort(m_rows, filter, m_sortColumn, m_sortAscending, m_visible);
    HWND list = Item(kCompareListId);
    SendMessageW(list, LVM_SETITEMCOUNT, m_visible.size(), LVSICF_NOSCROLL);
    // The positions may now stand for other rows even when their number is the same, so everything
    // shown is drawn again.
    InvalidateRect(list, nullptr, FALSE);
    ShowSortArrow();
}

void CMirrorCompareDlg::ShowSortArrow() const {
    HWND header = reinterpret_cast<HWND>(SendMessageW(Item(kCompareListId), LVM_GETHEADER, 0, 0));
    if (!header) return;
    for (int i = 0; i < kCompareColumnCount; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        // Changes just the two arrow bits of the format read above, so alignment and other header
        // flags survive.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == m_sortColumn) item.fmt |= m_sortAscending ? HDF_SORTUP : HDF_SORTDOWN;
        SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}

void CMirrorCompareDlg::OnFilterChange() {
    if (!m_listReady) return;
    ApplyFilterAndSort();
    UpdateSummary();
    UpdateButtons();
}

// A second click on the same column reverses the order; another column starts ascending. The
// summary needs no update, as sorting changes no counts.
void CMirrorCompareDlg::OnColumnClick(int column) {
    if (column < 0 || column >= kCompareColumnCount) return;
    if (column == m_sortColumn) {
        m_sortAscending = !m_sortAscending;
    } else {
        m_sortColumn = column;
        m_sortAscending = true;
    }
    ApplyFilterAndSort();
}

// Counts all rows, also those the filters hide, because a run covers them too. It must come before
// UpdateButtons whenever actions or rows changed, since that reads the m_runnableCount set here.
void CMirrorCompareDlg::UpdateSummary() {
    const CompareSummary s = SummarizeRows(m_rows);
    m_runnableCount = s.Runnable();
    m_deleteCount = s.deletions;
    std::wstring line1 = fw::FormatText(Tr(732), {m_rows.size(), m_visible.size()});
    if (m_listTruncated) line1 += fw::FormatText(Tr(734), {kMaxCompareRowsPerPair});
    const double seconds = EstimateCopySeconds(s.bytes, m_runnableCount, m_throughput);
    const std::wstring line2 = fw::FormatText(Tr(733), {s.copies, FormatCompareSize(s.bytes), s.deletions, s.renames,
                                                        s.skipped, CompareDurationText(seconds)});
    SetDlgItemTextW(Hwnd(), kCompareSummaryId, (line1 + L"\n" + line2).c_str());
}

// Returns positions in the list, which lead to rows only by way of m_visible. The search starts at
// -1 to include the first item and ends when the list answers -1.
std::vector<int> CMirrorCompareDlg::SelectedItems() const {
    std::vector<int> items;
    HWND list = Item(kCompareListId);
    for (int i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); i >= 0;
         i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) {
        items.push_back(i);
    }
    return items;
}

void CMirrorCompareDlg::UpdateButtons() const {
    const bool busy = m_compareRunning || m_runRunning;
    const bool selected = SendMessageW(Item(kCompareListId), LVM_GETSELECTEDCOUNT, 0, 0) > 0;
    // The ids from kCompareToTargetId to kCompareResetId must stay consecutive and hold just the
    // action buttons; OnContextMenu and OnCommand test the same range.
    for (int id = kCompareToTargetId; id <= kCompareResetId; ++id)
        EnableWindow(Item(id), !busy && selected);
    EnableWindow(Item(kCompareAgainId), !busy);
    EnableWindow(Item(kCompareRunId), !busy && m_runnableCount > 0);
    // Stays usable during a run, where it serves to stop the run.
    EnableWindow(Item(IDCANCEL), TRUE);
}

// Applies one button or menu command to the selected rows. A row that does not allow the action
// keeps its present one, so a mixed selection changes only where the action fits. The list is
// redrawn but not sorted again, and rows therefore stay under the user's selection even when
// sorted by action.
void CMirrorCompareDlg::OnActionButton(int id) {
    for (int item : SelectedItems()) {
        if (item < 0 || static_cast<size_t>(item) >= m_visible.size()) continue;
        CompareRow& row = m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(item)])];
        CompareAction action = CompareAction::Skip;
        switch (id) {
            case kCompareToTargetId:
                action = CompareAction::CopyToTarget;
                break;
            case kCompareToSourceId:
                action = CompareAction::CopyToSource;
                break;
            case kCompareDeleteId:
                // One button serves both sides: the target is preferred, and the source is tried
                // when the row allows no deletion there.
                action = row.IsActionAllowed(CompareAction::DeleteInTarget) ? CompareAction::DeleteInTarget
                                                                            : CompareAction::DeleteInSource;
                break;
            case kCompareSkipId:
                action = CompareAction::Skip;
                break;
            default:
                action = row.defaultAction;
                break;
        }
        if (row.IsActionAllowed(action)) row.action = action;
    }
    InvalidateRect(Item(kCompareListId), nullptr, FALSE);
    UpdateSummary();
    UpdateButtons();
}

void CMirrorCompareDlg::OnContextMenu(HWND window, POINT at) {
    HWND list = Item(kCompareListId);
    if (window != list) return;
    // Both coordinates are -1 when the menu was opened from the keyboard; it then appears near the
    // list's top left corner.
    if (at.x == -1 && at.y == -1) {
        RECT r{};
        GetWindowRect(list, &r);
        at = {r.left + kKeyboardMenuOffset, r.top + kKeyboardMenuOffset};
    }
    const bool grayed = m_compareRunning || m_runRunning || SelectedItems().empty();
    fw::PopupMenu menu;
    menu.AddItem(kCompareToTargetId, Tr(725), grayed, false);
    menu.AddItem(kCompareToSourceId, Tr(726), grayed, false);
    menu.AddItem(kCompareDeleteId, Tr(708), grayed, false);
    menu.AddItem(kCompareSkipId, Tr(729), grayed, false);
    menu.AddSeparator();
    menu.AddItem(kCompareResetId, Tr(710), grayed, false);
    const UINT command = menu.TrackCommand(Hwnd(), at, TPM_RIGHTBUTTON);
    if (command >= kCompareToTargetId && command <= kCompareResetId && !grayed)
        OnActionButton(static_cast<int>(command));
}

// Turns the chosen actions into one operation list per pair, asks for confirmation and starts the
// run thread. It walks m_rows rather than m_visible, so rows hidden by a filter are carried out as
// well.
void CMirrorCompareDlg::OnRun() {
    if (m_compareRunning || m_runRunning) return;
    std::vector<std::vector<MirrorOp>> ops(m_pairs.size());
    if (m_rows.empty()) {
        fw::ShowMessageBox(Hwnd(), Tr(739), Tr(696), MB_ICONINFORMATION | MB_OK);
        return;
    }
    int32_t count = 0;
    int32_t deletions = 0;
    for (const CompareRow& row : m_rows) {
        if (row.action == CompareAction::Skip) continue;
        MirrorOp op;
        // Rows whose action yields no operation are left out, just as SummarizeRows counts them as
        // skipped.
        if (!row.MakeOp(row.action, op) || row.pairIndex < 0 || static_cast<size_t>(row.pairIndex) >= ops.size())
            continue;
        if (op.kind == MirrorOpKind::Delete) ++deletions;
        ops[static_cast<size_t>(row.pairIndex)].push_back(std::move(op));
        ++count;
    }
    if (count == 0) {
        fw::ShowMessageBox(Hwnd(), Tr(739), Tr(696), MB_ICONINFORMATION | MB_OK);
        return;
    }
    if (fw::ShowMessageBox(Hwnd(), fw::FormatText(Tr(740), {count, deletions}), Tr(696), MB_ICONQUESTION | MB_YESNO) !=
        IDYES) {
        return;
    }
    // The engine is paused only after the user agreed, and only if it was running. The flag
    // records that this dialog did it, so an engine the user had paused is not resumed later.
    if (m_engine && m_engine->GetState() == kEngineRunning) {
        m_engine->Pause();
        m_enginePausedByRun = true;
    }
    // From here until the join in OnRunFinished the statistics belong to the worker; the UI thread
    // reads just the progress counter and the done flag.
    m_runStats = MirrorRunStats{};
    m_runProgress = 0;
    m_runTotal = count;
    m_runControl.stop = false;
    m_runDone = false;
    m_runRunning = true;
    UpdateButtons();
    if (m_runThread.joinable()) m_runThread.join();
    // The lambda is mutable so that the lists can be moved out of it instead of copied.
    m_runThread = std::thread([this, lists = std::move(ops)]() mutable { RunWorker(std::move(lists)); });
}

// Works through the pairs one after another. A stop request keeps further pairs from starting and
// is also passed on to ApplyMirrorOps.
void CMirrorCompareDlg::RunWorker(std::vector<std::vector<MirrorOp>> ops) noexcept {
    try {
        uint64_t base = 0;
        for (size_t i = 0; i < ops.size() && !m_runControl.stop; ++i) {
            if (ops[i].empty()) continue;
            // The size must be read before the list is moved away below.
            const size_t n = ops[i].size();
            const MirrorPair resolved = ResolvePairPaths(m_pairs[i]);
            ApplyMirrorOps(resolved.src, resolved.dst, std::move(ops[i]), m_effective[i], &m_runControl, m_runStats,
                           [this, base](uint64_t done) { m_runProgress = base + done; });
            base += n;
        }
    } catch (...) {
        Log::Write(Log::kError, L"Spiegelvergleich: Ausführen mit Ausnahme beendet");
    }
    // Set after an exception too, or OnTimer would wait for the run for ever.
    m_runDone = true;
}

// Undoes the pause made by OnRun. Clearing the flag makes further calls do nothing, so each way
// out of a run may call it.
void CMirrorCompareDlg::ResumeEngineAfterRun() {
    if (m_enginePausedByRun && m_engine) m_engine->Resume();
    m_enginePausedByRun = false;
}

void CMirrorCompareDlg::OnRunFinished() {
    if (m_runThread.joinable()) m_runThread.join();
    // Cleared before the message box below, which keeps handling messages: a timer tick during it
    // would otherwise finish the same run again.
    m_runRunning = false;
    ResumeEngineAfterRun();
    const std::wstring result = fw::FormatText(Tr(738), {m_runStats.copied, m_runStats.deleted, m_runStats.errors});
    SetStatus(result);
    if (m_runStats.errors > 0) {
        std::wstring text = result;
        for (const auto& [code, path] : m_runStats.errorList)
            text += L"\n" + path + L" \u2013 " + Win32ErrorText(static_cast<uint32_t>(code));
        fw::ShowMessageBox(Hwnd(), text, Tr(696), MB_ICONWARNING | MB_OK);
    }
    StartCompare();
    // StartCompare has just written its own starting text, so the result is put back until the
    // next timer tick reports progress.
    SetStatus(result);
}

// During a run this only asks the worker to stop and leaves the dialog open, so that OnRunFinished
// can report what was done. A second request ends the dialog once the run is over. A comparison
// changes no files and is simply abandoned; OnDestroy waits for its thread.
void CMirrorCompareDlg::OnCancel() {
    if (m_runRunning) {
        m_runControl.stop = true;
        return;
    }
    m_compareControl.stop = true;
    End(IDCANCEL);
}

// Sets both stop flags before the first wait, so neither worker carries on while the other is
// joined. It blocks the calling thread until they end, and can be called repeatedly because of the
// joinable checks.
void CMirrorCompareDlg::JoinWorkers() {
    m_compareControl.stop = true;
    m_runControl.stop = true;
    if (m_compareThread.joinable()) m_compareThread.join();
    if (m_runThread.joinable()) m_runThread.join();
}

// The engine is resumed only after the join, so it does not start working while a run is still
// changing files.
void CMirrorCompareDlg::OnDestroy() {
    KillTimer(Hwnd(), kCompareTimerId);
    JoinWorkers();
    m_compareRunning = false;
    m_runRunning = false;
    ResumeEngineAfterRun();
}

std::wstring CMirrorCompareDlg::CellText(int item, int column) const {
    // Guards against a position the list still asks for after m_visible became shorter.
    if (item < 0 || static_cast<size_t>(item) >= m_visible.size()) return L"";
    const CompareRow& row = m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(item)])];
    // A negative index turns into a huge value here and fails the range check below, which treats
    // the pair as one-way.
    const size_t pair = static_cast<size_t>(row.pairIndex);
    const bool twoWay = pair < m_effective.size() && m_effective[pair].mode == kMirrorModeTwoWay;
    return CompareCellText(row, column, twoWay);
}

void CMirrorCompareDlg::FillDispInfo(LVITEMW& item) const {
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= m_visible.size()) return;
    const std::wstring text = CellText(item.iItem, item.iSubItem);
    // Leaves room for the terminating null: a buffer of 260 characters takes at most 259 of the
    // text, and longer texts are cut.
    const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    text.copy(item.pszText, n);
    item.pszText[n] = L'\0';
}

INT_PTR CMirrorCompareDlg::OnNotify(const NMHDR& header) {
    if (header.idFrom != kCompareListId) return FALSE;
    switch (header.code) {
        case LVN_GETDISPINFOW:
            // The list expects its text written into the notification itself, hence the cast that
            // removes const.
            FillDispInfo(const_cast<LVITEMW&>(reinterpret_cast<const NMLVDISPINFOW&>(header).item));
            return TRUE;
        case LVN_COLUMNCLICK:
            OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
            return TRUE;
        case LVN_ITEMCHANGED:
        // A list that keeps no items of its own can report a selected range with this single
        // notice instead of one per item; without it the buttons could miss such a selection.
        case LVN_ODSTATECHANGED:
            UpdateButtons();
            return TRUE;
        default:
            return FALSE;
    }
}

bool CMirrorCompareDlg::OnCommand(int id, int code, HWND control) {
    if ((id == kComparePairBoxId || id == kCompareKindBoxId) && code == CBN_SELCHANGE) {
        OnFilterChange();
        return true;
    }
    if (id == kCompareSearchId && code == EN_CHANGE) {
        OnFilterChange();
        return true;
    }
    if (code == BN_CLICKED) {
        if (id == kCompareAgainId) {
            StartCompare();
            return true;
        }
        if (id >= kCompareToTargetId && id <= kCompareResetId) {
            OnActionButton(id);
            return true;
        }
        if (id == kCompareRunId) {
            OnRun();
            return true;
        }
    }
    // Whatever is not handled above, Cancel included, goes to the base class.
    return fw::Dialog::OnCommand(id, code, control);
}

INT_PTR CMirrorCompareDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NOTIFY:
            if (lp) return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
            break;
        case WM_TIMER:
            if (wp == kCompareTimerId) {
                OnTimer();
                return TRUE;
            }
            break;
        case WM_SIZE:
            OnSize(static_cast<UINT>(wp));
            return TRUE;
        case WM_GETMINMAXINFO:
            // Windows sends this message during creation too, before OnInitDialog has recorded a
            // size; the default limits apply until then.
            if (lp && m_minTrack.cx > 0 && m_minTrack.cy > 0) {
                auto* info = reinterpret_cast<MINMAXINFO*>(lp);
                info->ptMinTrackSize = {m_minTrack.cx, m_minTrack.cy};
                return TRUE;
            }
            break;
        case WM_CONTEXTMENU:
            // These macros keep the sign. Plain low and high words would turn the keyboard's -1
            // into 65535 and misplace the menu on a monitor left of the main one.
            OnContextMenu(reinterpret_cast<HWND>(wp), {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return TRUE;
        default:
            break;
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

bool CMirrorCompareDlg::PreTranslateMessage(MSG& msg) {
    // The tooltip sees each message before the base class, which may consume it.
    m_cellTip.RelayEvent(msg);
    return fw::Dialog::PreTranslateMessage(msg);
}

}  // namespace korv
