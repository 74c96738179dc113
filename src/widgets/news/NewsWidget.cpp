/*
 * Runs a news area from background load to user action. StartRssRefresh hands a task to a loader
 * thread, the posted message brings its result back through OnAreaMessage to OnRssLoaded, and
 * RebuildRssList derives the display rows from the stored items. Mouse, keyboard, menu and
 * accessibility calls all address those rows by index, so an index holds only until the next
 * rebuild. Read, star and dismissed marks live in the host's area record: they are changed through
 * EditRecord and then announced with RecordChanged. A change to the items, the groups, the search
 * text or the show-hidden switch needs a rebuild before the next repaint.
 */
#include "widgets/news/NewsWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "core/Log.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "widgets/LoadThreads.h"
#include "widgets/feeds/FeedMerge.h"
#include "widgets/feeds/KeyList.h"
#include "widgets/news/NewsRows.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace korv {

using namespace area;

namespace {

constexpr UINT kRefillDelayMs = 2000;
// Unscaled step of one line key or one wheel notch; it goes through the host's Scale before use.
constexpr int kLinePx = 48;

// What a reader says after an entry's title: its feed, its date, whether it was read, its summary.
std::wstring EntryHelpText(const FeedItem& item, bool read) {
    std::wstring help = item.feedTitle;
    // The comma is set only after existing text, so an entry without a feed title does not start
    // with one. The summary is joined by a full stop instead: "Feed, date, read state. Summary".
    auto add = [&help](const std::wstring& part) {
        if (!help.empty()) help += L", ";
        help += part;
    };
    if (!item.dateText.empty()) add(item.dateText);
    add(Tr(read ? 594 : 595));
    if (!item.summary.empty()) help += L". " + item.summary;
    return help;
}

}  // namespace

NewsWidget::~NewsWidget() = default;

void NewsWidget::Start() { StartRssRefresh(); }

void NewsWidget::Stop() {
    // The host raises the generation after this, so a result still on its way
    // is dropped; one already posted would never be taken.
    m_load.Cancel();
    FeedLoadResults().DropFor(m_host.Window());
    m_rssLoading = false;
}

void NewsWidget::StartRssRefresh() {
    HWND window = m_host.Window();
    const AreaCfg& area = m_host.Record();
    if (!window || m_rssLoading || area.url.empty()) return;
    m_rssLoading = true;
    // Raised before the task is made, so a result of any older load is refused from here on, even
    // if no new load follows.
    const int generation = ++RssGeneration();
    FeedLoadResults().DropFor(window);
    std::optional<FeedLoadTask> task = MakeFeedLoadTask(area, window, generation);
    if (!task) {
        // No result will arrive to lower the flag in this case, and a flag left up would block the
        // refreshes that check it.
        m_rssLoading = false;
        return;
    }
    m_host.Invalidate(nullptr, false);
    // The older load, if a command let a second one start, ends early.
    if (!m_load.StartJob(std::make_unique<FeedLoadTask>(std::move(*task)), &FeedLoaderThread)) {
        // The area keeps what it shows; the next tick or F5 tries again.
        m_rssLoading = false;
        Log::Write(Log::kWarn, L"Feed: Ladevorgang nicht startbar");
        m_host.Invalidate(nullptr, false);
    }
}

void NewsWidget::OnRssLoaded(std::unique_ptr<FeedLoadResult> payload) {
    // A refused result leaves the loading flag alone, because that flag belongs to the newer load.
    // If load 7 reports while the generation is 8, its result is dropped and load 8 still counts
    // as running.
    if (!payload || payload->generation != RssGeneration() || m_host.Record().kind != L"rss") return;
    m_rssLoading = false;
    m_load.Done();
    if (!payload->ok) {
        // On failure the items, rows and counts of the last good load stay. The "?" keeps the
        // error text from being empty when the loader gave no reason.
        m_rssError = payload->error.empty() ? L"?" : payload->error;
        m_rssFailed = std::move(payload->result.failed);
        Log::Write(Log::kWarn, L"Feed nicht ladbar: " + m_rssError);
    } else {
        FeedResult& result = payload->result;
        m_rssItems = std::move(result.items);
        m_rssHidden = std::move(result.hidden);
        RebuildRssList();
        m_rssTitle = std::move(result.title);
        m_rssItemTotal = result.itemTotal;
        m_rssDismissedCount = result.dismissedCount;
        m_rssDuplicateCount = result.duplicateCount;
        m_rssFilteredCount = result.filteredCount;
        m_rssFailed = std::move(result.failed);
        m_rssFeedsLoaded = payload->feedsLoaded;
        // A successful load can carry an error too, when only some feeds failed, so a non-empty
        // text alone does not mean that nothing was loaded.
        m_rssError = payload->error;
        wchar_t time[32] = {};
        if (GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, 32) > 0)
            m_rssUpdated = time;
        else
            m_rssUpdated.clear();
        if (!m_rssError.empty()) Log::Write(Log::kWarn, L"Feed teilweise nicht ladbar: " + m_rssError);
        Log::Write(Log::kDebug, L"Feed geladen: " + std::to_wstring(m_rssFeedsLoaded) + L" Feed(s), " +
                                    std::to_wstring(m_rssRows.size()) + L" Einträge");
    }
    // After a rebuild the old index may name another item, so the hover starts afresh.
    m_rssHoverRow = -1;
    m_host.Invalidate(nullptr, false);
}

// Replaces rows, counts and keys together from the stored items, which stay untouched, so a search
// or a collapsed group can be reversed without a load. Hover, pressed and scroll state are left to
// the caller.
void NewsWidget::RebuildRssList() {
    NewsRows built =
        BuildNewsRows(m_rssItems, m_rssHidden, m_host.Record().feedGroups, m_rssSearchText, m_rssShowHidden, Tr(541));
    m_rssRows = std::move(built.rows);
    m_rssShownCount = built.shownCount;
    m_rssMatchCount = built.matchCount;
    m_rssRowKeys.clear();
    m_rssRowKeys.reserve(m_rssRows.size());
    // Headers get an empty key so that the keys keep the same indexes as the rows.
    for (const FeedItem& row : m_rssRows)
        m_rssRowKeys.push_back(row.group == -1 ? FeedItemKey(row) : std::wstring());
    ++m_rssRowsVersion;
}

// Runs before a look-up because the record's lists can change outside the look-up sets. The star
// version rises only when Sync reports a change, which spares a new measurement of the rows.
void NewsWidget::SyncMarks() const {
    m_read.Sync(m_host.Record().feedRead);
    if (m_starred.Sync(m_host.Record().feedStarred)) ++m_starredVersion;
}

bool NewsWidget::IsFeedItemRead(const FeedItem& item) const {
    SyncMarks();
    return m_read.Contains(FeedItemKey(item));
}

bool NewsWidget::IsFeedItemStarred(const FeedItem& item) const {
    SyncMarks();
    return m_starred.Contains(FeedItemKey(item));
}

// Removes the row's key if the list holds it and otherwise adds it, within the cap. The caller
// passes a list of the editable record, so the result lands there directly.
void NewsWidget::ToggleKey(std::vector<std::wstring>& keys, int row, size_t cap) {
    if (!IsItemRow(row)) return;
    // The keys are moved out for the edit, so they must be written back below; a return in between
    // would lose the area's marks. The row is therefore checked first.
    KeyList list(std::move(keys));
    const std::wstring key = FeedItemKey(m_rssRows[static_cast<size_t>(row)]);
    if (!list.Remove(key)) list.Add(key, cap);
    keys = list.Keys();
    Repaint();
    m_host.RecordChanged();
}

void NewsWidget::ToggleRssRead(int row) { ToggleKey(m_host.EditRecord().feedRead, row, kReadKeyCap); }

void NewsWidget::ToggleRssStar(int row) { ToggleKey(m_host.EditRecord().feedStarred, row, kStarredKeyCap); }

void NewsWidget::MarkVisibleRssRead() {
    KeyList read(std::move(m_host.EditRecord().feedRead));
    // Rows from the shown count on are appended hidden items and keep their state: with 10 shown
    // of 13 rows, only rows 0 to 9 are visited, and headers among them are skipped.
    const int shown = std::min<int>(m_rssShownCount, static_cast<int>(m_rssRows.size()));
    for (int i = 0; i < shown; ++i)
        if (m_rssRows[static_cast<size_t>(i)].group == -1)
            read.Add(FeedItemKey(m_rssRows[static_cast<size_t>(i)]), kReadKeyCap);
    m_host.EditRecord().feedRead = read.Keys();
    Repaint();
    m_host.RecordChanged();
}

void NewsWidget::OpenRssItem(int row) {
    if (!IsItemRow(row)) return;
    const FeedItem& item = m_rssRows[static_cast<size_t>(row)];
    // Only web links reach the shell; an entry with any other link is neither opened nor marked
    // read.
    if (!IsHttpUrl(item.link)) return;
    ShellOpen(ShellOpenRequest{m_host.Window(), L"open", item.link});
    // An entry already read needs no new key, so the record is not reported as changed.
    if (IsFeedItemRead(item)) return;
    KeyList read(std::move(m_host.EditRecord().feedRead));
    read.Add(FeedItemKey(item), kReadKeyCap);
    m_host.EditRecord().feedRead = read.Keys();
    Repaint();
    m_host.RecordChanged();
}

void NewsWidget::CopyRssItemToClipboard(int row) {
    if (!IsItemRow(row)) return;
    const std::wstring& link = m_rssRows[static_cast<size_t>(row)].link;
    if (!IsHttpUrl(link)) return;
    bool ok = false;
    if (OpenClipboard(m_host.Window())) {
        if (EmptyClipboard()) {
            // The size includes the closing zero that the text format requires: 10 characters take
            // 11 * 2 = 22 bytes.
            const size_t bytes = (link.size() + 1) * sizeof(wchar_t);
            if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
                if (void* p = GlobalLock(memory)) {
                    std::memcpy(p, link.c_str(), bytes);
                    GlobalUnlock(memory);
                    // On success the system owns the memory and it must not be freed here. On
                    // failure it is still ours, which is why the release below depends on ok.
                    ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
                }
                if (!ok) GlobalFree(memory);
            }
        }
        CloseClipboard();
    }
    if (!ok) Log::Write(Log::kWarn, L"Feed: Zwischenablage nicht verfuegbar");
}

void NewsWidget::ToggleRssGroup(int row) {
    if (!IsRow(row)) return;
    const int group = m_rssRows[static_cast<size_t>(row)].group;
    std::vector<FeedGroup>& groups = m_host.EditRecord().feedGroups;
    // Item rows and the header of the ungrouped entries have a negative number and nothing to
    // toggle. The upper bound guards the index into the record's groups.
    if (group < 0 || group >= static_cast<int>(groups.size())) return;
    // Flipped before the rebuild, which reads the collapsed state from the record.
    groups[static_cast<size_t>(group)].collapsed = !groups[static_cast<size_t>(group)].collapsed;
    RebuildRssList();
    m_rssHoverRow = -1;
    Repaint();
    m_host.RecordChanged();
}

void NewsWidget::ToggleRssShowHidden() {
    // This switch is kept only in the widget, so no record change is reported.
    m_rssShowHidden = !m_rssShowHidden;
    RebuildRssList();
    m_rssHoverRow = -1;
    Repaint();
}

// Dismisses the given rows: their keys go into the record, and every stored item with such a key
// leaves both item lists at once, without waiting for a load. Header rows and rows out of range
// are skipped.
void NewsWidget::HideRssItems(const std::vector<int>& rows) {
    if (rows.empty()) return;
    // The set sorts the rows and drops repeats, so {5, 2, 2} is handled as 2, then 5.
    const std::set<int> ordered(rows.begin(), rows.end());
    // Undo reaches back one step only: each call with rows starts a new list.
    m_rssLastDismissed.clear();
    KeyList dismissed(std::move(m_host.EditRecord().feedDismissed));
    std::vector<std::wstring> taken;
    for (const int row : ordered) {
        if (!IsItemRow(row)) continue;
        const std::wstring key = FeedItemKey(m_rssRows[static_cast<size_t>(row)]);
        // Two rows can share a key; it is taken once, so the dismissed count rises by one for
        // both.
        if (std::find(taken.begin(), taken.end(), key) != taken.end()) continue;
        taken.push_back(key);
        // Only keys that are new to the list are kept for undo, so undoing does not bring back an
        // entry dismissed earlier.
        if (!dismissed.Contains(key)) m_rssLastDismissed.push_back(key);
        dismissed.Add(key, kDismissedKeyCap);
    }
    // Written back before the early return, because the list was moved out of the record above.
    m_host.EditRecord().feedDismissed = dismissed.Keys();
    if (taken.empty()) return;
    auto isTaken = [&taken](const FeedItem& item) {
        return std::find(taken.begin(), taken.end(), FeedItemKey(item)) != taken.end();
    };
    std::erase_if(m_rssItems, isTaken);
    std::erase_if(m_rssHidden, isTaken);
    RebuildRssList();
    m_rssDismissedCount += static_cast<int>(taken.size());
    m_rssHoverRow = -1;
    Repaint();
    m_host.RecordChanged();
    // Dismissing leaves room in the list. The delayed timer lets OnTimer fetch more entries if the
    // list is then below its maximum.
    m_host.ArmTimer(kTimerFeedRetry, kRefillDelayMs);
}

// Takes the keys of the last dismissal out of the record again. The items themselves are gone from
// the widget's lists, so only a new load can bring them back.
void NewsWidget::UndoRssHide() {
    if (m_rssLastDismissed.empty()) return;
    KeyList dismissed(std::move(m_host.EditRecord().feedDismissed));
    for (const std::wstring& key : m_rssLastDismissed)
        dismissed.Remove(key);
    m_host.EditRecord().feedDismissed = dismissed.Keys();
    m_rssDismissedCount = std::max(0, m_rssDismissedCount - static_cast<int>(m_rssLastDismissed.size()));
    m_rssLastDismissed.clear();
    m_host.RecordChanged();
    // Lowered so that StartRssRefresh does not refuse because a load is running; the raised
    // generation then drops that older load's result.
    m_rssLoading = false;
    StartRssRefresh();
}

void NewsWidget::ClearRssDismissed() {
    if (m_host.Record().feedDismissed.empty()) return;
    m_host.EditRecord().feedDismissed.clear();
    m_rssDismissedCount = 0;
    m_host.RecordChanged();
    // As in UndoRssHide, a running load must not hold up the new one that fetches the restored
    // entries.
    m_rssLoading = false;
    StartRssRefresh();
}

void NewsWidget::ScrollRssList(int delta) {
    const int listHeight = m_rssListRect.bottom - m_rssListRect.top;
    // The offset stays between 0 and the part that does not fit: with 1000 of content in a list of
    // 300 the end is 700, so 650 + 96 stops at 700. The inner max keeps the range valid when the
    // content is shorter than the list.
    const int next = std::clamp(m_rssScroll + delta, 0, std::max(0, m_rssContentHeight - listHeight));
    if (next == m_rssScroll) return;
    m_rssScroll = next;
    // The rows move under a resting pointer, so the hover row is found anew, after the offset is
    // set.
    POINT cursor{};
    if (GetCursorPos(&cursor) && m_host.Window() && ScreenToClient(m_host.Window(), &cursor))
        m_rssHoverRow = HitTestRssRow(cursor);
    Repaint();
}

void NewsWidget::ShowRssErrors() {
    if (m_rssFailed.empty()) return;
    std::wstring list;
    for (const auto& [address, error] : m_rssFailed)
        list += address + L"\n    " + error + L"\n";
    m_host.RunModal([&] {
        fw::ShowMessageBox(m_host.Window(), fw::FormatText(Tr(528), {list}), Tr(0), MB_OK | MB_ICONINFORMATION);
    });
}

void NewsWidget::OnSearchChanged(const std::wstring& filter) {
    if (filter == m_rssSearchText) return;
    m_rssSearchText = filter;
    RebuildRssList();
    // An old offset means nothing in a differently filtered list, so the view returns to the top.
    m_rssScroll = 0;
    m_rssHoverRow = -1;
    Repaint();
}

bool NewsWidget::OnTimer(UINT_PTR id) {
    if (id == kTimerFeedFetch) {
        if (!m_rssLoading) StartRssRefresh();
        return true;
    }
    if (id == kTimerFeedRetry) {
        // Disarmed first, which makes this timer fire once per arming.
        m_host.DisarmTimer(kTimerFeedRetry);
        // With a maximum of 50, a list of 47 starts a load and a full list of 50 does not.
        if (!m_rssLoading && static_cast<int>(m_rssItems.size()) < m_host.Record().feedMaxItems) StartRssRefresh();
        return true;
    }
    return false;
}

bool NewsWidget::OnAreaMessage(UINT msg, WPARAM, LPARAM lp) {
    if (msg != kMsgFeedLoaded) return false;
    // Take hands ownership to OnRssLoaded. The message counts as handled even if the result is
    // refused there.
    OnRssLoaded(FeedLoadResults().Take(lp));
    return true;
}

bool NewsWidget::OnMouse(UINT msg, POINT client, UINT) {
    switch (msg) {
        case WM_LBUTTONDOWN:
            // A press only records where it began; the action follows on release.
            m_rssPressedRow = HitTestRssRow(client);
            m_rssPressedOnBox = IsOnRssHideBox(client);
            return true;
        case WM_LBUTTONUP: {
            // The press is consumed on every release, so it cannot pair with a later one.
            const int pressed = std::exchange(m_rssPressedRow, -1);
            const bool pressedOnBox = std::exchange(m_rssPressedOnBox, false);
            if (PtInRect(&m_rssToggleRect, client)) {
                ToggleRssShowHidden();
                return true;
            }
            const int row = HitTestRssRow(client);
            // Releasing on another row than the pressed one does nothing, which lets the user drag
            // away to cancel.
            if (row < 0 || row != pressed) return true;
            const bool onBox = IsOnRssHideBox(client);
            if (!IsItemRow(row))
                ToggleRssGroup(row);
            else if (!pressedOnBox && !onBox)
                OpenRssItem(row);
            else if (pressedOnBox && onBox)
                HideRssItems({row});
            return true;
        }
        case WM_MOUSEMOVE:
            UpdateHover(HitTestRssRow(client), client);
            m_host.TrackMouseLeave();
            return true;
        case WM_LBUTTONDBLCLK:
            // A double click in a news area renames no tab.
            return true;
        default:
            return false;
    }
}

bool NewsWidget::OnWheel(int delta, POINT) {
    // Multiplying before dividing keeps part notches: at a scaled step of 48, a delta of 30 gives
    // -12, where dividing first would give 0. The sign turns a positive delta into a move towards
    // the top.
    ScrollRssList(-delta * m_host.Scale(kLinePx) / WHEEL_DELTA);
    return true;
}

void NewsWidget::OnMouseLeave() { UpdateHover(-1, POINT{}); }

// Invalidates the old and the new row when the row changes, but only the box when the pointer
// crosses its edge within a row. The state is stored last because the old row's rectangle is
// needed first.
void NewsWidget::UpdateHover(int row, POINT client) {
    const bool onBox = IsOnHideBoxOf(row, client);
    if (row == m_rssHoverRow && onBox == m_rssHoverOnBox) return;
    auto invalidate = [this](const RECT& r) {
        if (!IsRectEmpty(&r)) m_host.Invalidate(&r, false);
    };
    if (row != m_rssHoverRow) {
        invalidate(RowRect(m_rssHoverRow));
        invalidate(RowRect(row));
    } else {
        invalidate(RssHideBoxRect(row));
    }
    m_rssHoverRow = row;
    m_rssHoverOnBox = onBox;
}

bool NewsWidget::WantsHandCursor(POINT client) {
    const int row = HitTestRssRow(client);
    if (!IsRow(row)) return false;
    if (!IsItemRow(row)) return true;
    return IsHttpUrl(m_rssRows[static_cast<size_t>(row)].link) || IsOnRssHideBox(client);
}

bool NewsWidget::OnKeyAction(int action) {
    const int listHeight = m_rssListRect.bottom - m_rssListRect.top;
    // A page keeps a strip of 20 scaled pixels in view and never falls below 40: unscaled, a list
    // of 300 moves by 280 and one of 30 by 40.
    const int page = std::max(m_host.Scale(40), listHeight - m_host.Scale(20));
    switch (action) {
        case kKeyRefresh:
            if (!m_rssLoading) StartRssRefresh();
            return true;
        case kKeyLineDown:
            ScrollRssList(m_host.Scale(kLinePx));
            return true;
        case kKeyLineUp:
            ScrollRssList(-m_host.Scale(kLinePx));
            return true;
        case kKeyPageDown:
            ScrollRssList(page);
            return true;
        case kKeyPageUp:
            ScrollRssList(-page);
            return true;
        case kKeyListStart:
            // The full content height always overshoots, and the clamp in ScrollRssList turns it
            // into the exact start or end.
            ScrollRssList(-m_rssContentHeight);
            return true;
        case kKeyListEnd:
            ScrollRssList(m_rssContentHeight);
            return true;
        case kKeyOpen:
            // The key actions have no selection of their own and act on the row under the pointer.
            if (m_rssHoverRow >= 0) OpenRssItem(m_rssHoverRow);
            return true;
        case kKeyRemove:
            if (m_rssHoverRow >= 0) HideRssItems({m_rssHoverRow});
            return true;
        default:
            return false;
    }
}

// Must run before OnMenuCommand, which acts on the row remembered here rather than on the
// pointer's later position. A header or empty space stores -1.
void NewsWidget::FillMenuFacts(WidgetMenuFacts& facts, POINT client) {
    m_menuRow = HitTestRssRow(client);
    if (!IsItemRow(m_menuRow)) m_menuRow = -1;
    facts.rssItemRow = m_menuRow >= 0;
    if (facts.rssItemRow) {
        const FeedItem& item = m_rssRows[static_cast<size_t>(m_menuRow)];
        facts.rssHttpLink = IsHttpUrl(item.link);
        facts.rssRead = IsFeedItemRead(item);
        facts.rssStarred = IsFeedItemStarred(item);
    }
    facts.rssCanUndoHide = !m_rssLastDismissed.empty();
    facts.rssHasRows = !m_rssRows.empty();
    facts.rssHasDismissed = !m_host.Record().feedDismissed.empty();
    facts.rssFeedFailed = !m_rssFailed.empty();
}

bool NewsWidget::OnMenuCommand(UINT id) {
    const int row = m_menuRow;
    switch (id) {
        case kCmdNewsRefresh:
            // An explicit refresh replaces a running load, unlike the key and timer refreshes,
            // which leave it alone.
            m_rssLoading = false;
            StartRssRefresh();
            return true;
        case kCmdNewsOpen:
            OpenRssItem(row);
            return true;
        case kCmdNewsToggleRead:
            ToggleRssRead(row);
            return true;
        case kCmdNewsToggleStar:
            ToggleRssStar(row);
            return true;
        case kCmdNewsCopyLink:
            CopyRssItemToClipboard(row);
            return true;
        case kCmdNewsHide:
            if (row >= 0) HideRssItems({row});
            return true;
        case kCmdNewsUndoHide:
            UndoRssHide();
            return true;
        case kCmdNewsMarkAllRead:
            MarkVisibleRssRead();
            return true;
        case kCmdNewsHideAll: {
            if (m_rssRows.empty()) return true;
            const int answer = m_host.RunModal([&] {
                return fw::ShowMessageBox(m_host.Window(), fw::FormatText(Tr(127), {m_rssMatchCount}), Tr(0),
                                          MB_YESNO | MB_ICONQUESTION);
            });
            if (answer != IDYES) return true;
            // The rows are collected after the box closes, so they match the list as it then is.
            // Appended hidden items lie beyond the shown count, and HideRssItems skips the
            // headers.
            std::vector<int> rows;
            for (int i = 0; i < m_rssShownCount; ++i)
                rows.push_back(i);
            HideRssItems(rows);
            return true;
        }
        case kCmdNewsRestoreHidden:
            ClearRssDismissed();
            return true;
        case kCmdNewsErrors:
            ShowRssErrors();
            return true;
        default:
            return false;
    }
}

void NewsWidget::AppendAccChildren(std::vector<acc::AccChild>& children) {
    // RowRead looks into the set without syncing it, so the marks are brought up to date once for
    // the whole loop.
    SyncMarks();
    // The tops come from the last layout and can be fewer than freshly rebuilt rows; the loop ends
    // at the shorter of the two.
    for (size_t i = 0; i < m_rssRows.size() && i < m_rssRowTops.size(); ++i) {
        const FeedItem& row = m_rssRows[i];
        acc::AccChild child;
        // Row tops count from the start of the content: a list at 20 with a row top of 300,
        // scrolled by 250, puts the row at 70.
        const int top = m_rssListRect.top + m_rssRowTops[i] - m_rssScroll;
        m_host.SetAccChildRect(child, RECT{m_rssListRect.left, top, m_rssListRect.right, top + m_rssRowHeights[i]},
                               m_rssListRect);
        if (row.group == -1) {
            child.kind = acc::kAccFeedEntry;
            child.name = row.title;
            child.helpText = EntryHelpText(row, RowRead(i));
            // Opening does nothing for a link that is not web, so a reader is not offered it.
            child.invokable = IsHttpUrl(row.link);
        } else {
            child.kind = acc::kAccFeedHeading;
            child.name = fw::FormatText(Tr(591), {row.title, row.groupCount, Tr(row.collapsed ? 592 : 593)});
            child.invokable = true;
        }
        children.push_back(std::move(child));
    }
}

// The index is used as a row number, in the order AppendAccChildren adds the rows, and is checked
// because the rows may have changed since.
void NewsWidget::InvokeAccChild(int index) {
    if (!IsRow(index)) return;
    if (IsItemRow(index))
        OpenRssItem(index);
    else
        ToggleRssGroup(index);
}

void NewsWidget::OnSettingsApplied(const AreaCfg&) {
    // The restart that follows loads with the new settings at once; the view
    // starts at the top with the new groups.
    m_rssLoading = false;
    m_rssScroll = 0;
    m_rssHoverRow = -1;
    // Forgets a press made before the change, so that its release does not act on a row of the new
    // list.
    m_rssPressedRow = -1;
    RebuildRssList();
}

}  // namespace korv
