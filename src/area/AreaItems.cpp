// The way from the area window into its item view (AreaItemView) and its
// portal listing (AreaPortal): the geometry of the moment, the re-reads of
// the active tab and the folder watch.
#include "area/AreaWnd.h"

#include "area/AreaPortal.h"
#include "area/AreaReveal.h"
#include "areahost/AreaMessages.h"

namespace {

// A burst of changes is read once, this long after its first change.
constexpr UINT kPortalRefreshDelayMs = 200;

}  // namespace

RECT CAreaWnd::BodyRect() const { return korv::BodyRect(Frame()); }

bool CAreaWnd::HasFocus() const { return Hwnd() && GetFocus() == Hwnd(); }

// A rolled-up record counts as rolled up only until hovering expands the area. During that
// expansion this returns false, so the items are laid out and reachable by keys although
// m_cfg.rolledUp stays true.
bool CAreaWnd::RolledUpNow() const { return m_cfg.rolledUp && !m_reveal->IsHoverExpanded(); }

// The list layout applies only to an items area. The listView flag of any other kind is ignored
// here, so its cells are measured as for icons.
korv::CellMetrics CAreaWnd::Metrics(const RECT& body) const {
    return korv::CellMetricsFor(m_cfg.iconSize, m_cfg.listView && m_cfg.kind == L"items", body.right - body.left,
                                Dpi());
}

// Collects all that the item view needs to compute positions. It is built anew on each call, so a
// change of size, DPI or configuration takes effect without any notice to m_view. The client
// rectangle is read only when a window exists.
korv::ItemFrame CAreaWnd::ItemGeometry() const {
    korv::ItemFrame f;
    if (Hwnd()) GetClientRect(Hwnd(), &f.client);
    f.body = BodyRect();
    f.dpi = Dpi();
    // The metrics depend on the width of the body and therefore come after f.body is set.
    f.metrics = Metrics(f.body);
    f.itemsArea = m_cfg.kind == L"items";
    f.shown = !RolledUpNow();
    f.listView = m_cfg.listView;
    f.offersRemove = OffersRemoveButton();
    f.largeIcons = m_cfg.iconSize == L"large";
    f.tint = m_cfg.tint;
    f.emptyHint = f.itemsArea && m_cfg.ActiveTabOrEmpty().portal.empty();
    return f;
}

int CAreaWnd::CellHeight() const { return Metrics(BodyRect()).cellHeight; }
int CAreaWnd::CellWidth() const { return Metrics(BodyRect()).cellWidth; }
int CAreaWnd::IconPixelSize() const { return Metrics(BodyRect()).iconSize; }

int CAreaWnd::ColumnCount() const {
    const RECT body = BodyRect();
    return korv::ColumnCount(body.right - body.left, Metrics(body).cellWidth);
}

// Items can be removed from a tab without a portal and from the two usage lists. For any other
// portal, such as a folder path or "::unsorted", the answer is false.
bool CAreaWnd::OffersRemoveButton() const {
    if (m_cfg.kind != L"items") return false;
    const std::wstring& portal = m_cfg.ActiveTabOrEmpty().portal;
    return portal.empty() || portal == L"::recent" || portal == L"::frequent";
}

const korv::GridLayout& CAreaWnd::LayoutItems() { return m_view.Layout(ItemGeometry()); }
RECT CAreaWnd::ItemRect(int index) { return m_view.ItemRect(ItemGeometry(), index); }
std::vector<RECT> CAreaWnd::ItemRects() { return m_view.ItemRects(ItemGeometry()); }
RECT CAreaWnd::GroupMemberRect(int item, int member) { return m_view.GroupMemberRect(ItemGeometry(), item, member); }
RECT CAreaWnd::HoverButtonRect(int item, int button) { return m_view.HoverButtonRect(ItemGeometry(), item, button); }
int CAreaWnd::FocusedItemIndex() const { return m_view.FocusedIndex(ItemGeometry()); }
void CAreaWnd::EnsureItemVisible(int index) { m_view.EnsureVisible(ItemGeometry(), index); }
void CAreaWnd::ClampScroll() { m_view.ClampScroll(ItemGeometry()); }
int CAreaWnd::HitTestItem(POINT client) { return m_view.HitTest(ItemGeometry(), client); }
int CAreaWnd::InsertIndexAt(POINT client) { return m_view.InsertIndexAt(ItemGeometry(), client); }
CAreaWnd::ItemButton CAreaWnd::HoverButtonAt(POINT client) { return m_view.HoverButtonAt(ItemGeometry(), client); }
CAreaWnd::ItemButton CAreaWnd::GroupMemberAt(POINT client) { return m_view.GroupMemberAt(ItemGeometry(), client); }

// The scroll position is clamped after the exchange because a shorter list could leave it past the
// end. InvalidateRect with a null handle would repaint every window on the screen, hence the
// check.
void CAreaWnd::ReplaceItems(std::vector<korv::AreaItem> items) {
    m_view.Replace(std::move(items));
    ClampScroll();
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
}

// The read also fills m_view before a window exists; only scrolling and painting need the handle.
void CAreaWnd::ReadPortal() {
    m_portal->Read(m_cfg, m_host.callbacks, m_view);
    if (!Hwnd()) return;
    ClampScroll();
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

// Scroll row and selection are positions in the list of the previous tab, so both are dropped
// before the new list is read. Otherwise the same numbers would mark unrelated items.
void CAreaWnd::ShowActiveTabAnew() {
    m_view.SetScrollRow(0);
    m_view.EditSelection().clear();
    ReadPortal();
    StartPortalWatch();
}

// Besides reading the list again, a refresh restarts a watch that is no longer running. Tabs
// without a portal are left without one.
void CAreaWnd::RefreshPortal() {
    ReadPortal();
    if (!m_cfg.ActiveTabOrEmpty().portal.empty() && !m_portal->IsWatching()) StartPortalWatch();
}

bool CAreaWnd::IsWatchingPortal() const { return m_portal->IsWatching(); }

void CAreaWnd::StartPortalWatch() { m_portal->StartWatch(Hwnd(), m_cfg.ActiveTabOrEmpty()); }

void CAreaWnd::StopPortalWatch() { m_portal->StopWatch(); }

// Only arms the timer; the read itself happens in OnPortalTimer. With changes at 0, 50 and 150 ms
// there is one read, about 200 ms after the first.
void CAreaWnd::OnPortalChanged() {
    if (m_portal->Changed()) Arm(korv::area::kTimerPortalRefresh, kPortalRefreshDelayMs);
}

void CAreaWnd::OnPortalTimer() {
    // A window timer repeats until it is killed, so without this the list would be read again
    // every 200 ms.
    Disarm(korv::area::kTimerPortalRefresh);
    m_portal->Refreshing();
    ReadPortal();
    if (!m_portal->IsWatching()) StartPortalWatch();
}
