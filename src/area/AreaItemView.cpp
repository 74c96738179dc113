/*
 * Holds the items an area shows, lays them out in cells, answers hit tests and paints them.
 * Painting and hit tests take their rectangles from the same cached layout and scroll row, so what
 * is drawn is also what is hit. Paint loads icons for the cells it draws, and destroys them again
 * once scrolling has moved them far enough away. Selection, focus and hover marks are indexes into
 * the list, so they mean nothing after the list is replaced; paths carry the selection across
 * instead.
 */
#include "area/AreaItemView.h"

#include "area/ItemAge.h"
#include "area/ItemIcons.h"
#include "core/PaintHelpers.h"
#include "core/FileUtil.h"
#include "core/ScriptFile.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/Dpi.h"
#include "fw/GdiObject.h"
#include "fw/SelectScope.h"
#include "fw/ShellIcon.h"

#include <algorithm>

namespace korv {

namespace {

constexpr COLORREF kSelectionFill = RGB(66, 104, 160);
constexpr COLORREF kMissingGrey = RGB(150, 150, 150);
constexpr COLORREF kScrollThumb = RGB(120, 130, 150);

// PtInRect leaves out the right and bottom edges, so a point on the border of two adjoining cells
// belongs to one of them only.
bool Contains(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }

}  // namespace

// IconBlitter is only forward-declared in the header, so the constructor and destructor are
// defined here, where the type behind the unique_ptr is complete.
AreaItemView::AreaItemView() : m_blitter(std::make_unique<IconBlitter>()) {}

AreaItemView::~AreaItemView() { Clear(); }

// The index is taken before the push, when the size equals the position the item will get: with
// three items in the list, the new one is selected as 3.
void AreaItemView::Add(AreaItem item, const std::set<std::wstring>& selected) {
    if (selected.count(item.path)) m_selection.insert(static_cast<int>(m_items.size()));
    m_items.push_back(std::move(item));
}

// The pixels go together with the icons because they are keyed by handle, and Windows may give a
// destroyed handle's value to a new icon. Resetting the swept row lets the next paint sweep even
// at an unchanged scroll row. The scroll row itself is kept, so it can lie past the end of a
// shorter list until ClampScroll runs.
void AreaItemView::Clear() {
    m_iconPixels.clear();
    m_sweptRow = -1;
    for (AreaItem& item : m_items)
        if (item.icon) DestroyIcon(item.icon);
    m_items.clear();
    m_selection.clear();
    m_focusIndex = -1;
    m_layout.dirty = true;
}

// The view takes over the icon handles in the new items and destroys them later. They must not be
// copies of handles in the present list, because Clear destroys those first.
void AreaItemView::Replace(std::vector<AreaItem> items) {
    Clear();
    m_items = std::move(items);
}

// Items that share a path give one entry here, and Add then selects every item with that path.
std::set<std::wstring> AreaItemView::SelectedPathSet() const {
    std::set<std::wstring> paths;
    for (const std::wstring& path : SelectedPaths())
        paths.insert(path);
    return paths;
}

void AreaItemView::Reset() {
    Clear();
    m_statusText.clear();
    m_hover = ItemButton{};
    // A group mark needs -1 in both fields, since button 0 is the first member of a group, while
    // for an item it means no button.
    m_groupHover = ItemButton{-1, -1};
}

void AreaItemView::SelectAll() {
    m_selection.clear();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        m_selection.insert(i);
}

std::vector<std::wstring> AreaItemView::SelectedPaths() const {
    std::vector<std::wstring> paths;
    // The selection can be set from outside without a range check, so indexes that no longer fit
    // the list are skipped here.
    for (const int index : m_selection)
        if (index >= 0 && static_cast<size_t>(index) < m_items.size())
            paths.push_back(m_items[static_cast<size_t>(index)].path);
    return paths;
}

// A stored focus beyond the list is ignored rather than corrected. With five items, focus 7 and
// selection {2, 4} the answer is 2, since the set is ordered and its first entry is the lowest
// index.
int AreaItemView::FocusedIndex(const ItemFrame& f) const {
    if (!f.itemsArea || !f.shown || m_items.empty()) return -1;
    const int count = static_cast<int>(m_items.size());
    if (m_focusIndex >= 0 && m_focusIndex < count) return m_focusIndex;
    if (!m_selection.empty() && *m_selection.begin() < count) return *m_selection.begin();
    return -1;
}

bool AreaItemView::SetHover(ItemButton hover) {
    if (hover.item == m_hover.item && hover.button == m_hover.button) return false;
    m_hover = hover;
    return true;
}

bool AreaItemView::SetGroupHover(ItemButton member) {
    if (member.item == m_groupHover.item && member.button == m_groupHover.button) return false;
    m_groupHover = member;
    return true;
}

bool AreaItemView::ClearHoverMarks() {
    // Both setters run before the results are combined; calling them inside the || would skip the
    // second when the first returns true and leave the group mark standing.
    const bool hover = SetHover({});
    const bool group = SetGroupHover({-1, -1});
    return hover || group;
}

// Comparing the cell count catches added items without a call to Invalidate. An edit that keeps
// the count, such as filling in group members after a layout was made, is not noticed and needs
// Invalidate. The reference points to the cached member, so a later call with another frame can
// change what it shows.
const GridLayout& AreaItemView::Layout(const ItemFrame& f) {
    const CellMetrics& m = f.metrics;
    const int columns = korv::ColumnCount(f.body.right - f.body.left, m.cellWidth);
    if (m_layout.dirty || m_layout.columns != columns || m_layout.cellWidth != m.cellWidth ||
        m_layout.cellHeight != m.cellHeight || m_layout.cells.size() != m_items.size())
        m_layout = LayoutGrid(m_items, columns, m.cellWidth, m.cellHeight, f.dpi);
    return m_layout;
}

// An index outside the layout gives the rectangle of a default cell, so the result does not tell
// whether the index was valid.
RECT AreaItemView::ItemRect(const ItemFrame& f, int index) {
    const GridLayout& layout = Layout(f);
    GridCell cell;
    if (index >= 0 && static_cast<size_t>(index) < layout.cells.size()) cell = layout.cells[static_cast<size_t>(index)];
    return CellRect(layout, cell, f.body, m_scrollRow);
}

std::vector<RECT> AreaItemView::ItemRects(const ItemFrame& f) {
    const GridLayout& layout = Layout(f);
    std::vector<RECT> rects;
    rects.reserve(layout.cells.size());
    for (const GridCell& cell : layout.cells)
        rects.push_back(CellRect(layout, cell, f.body, m_scrollRow));
    return rects;
}

int AreaItemView::HitTest(const ItemFrame& f, POINT client) {
    // Cells keep their full rectangle when they are scrolled partly out of the body. Without the
    // body test, a point above or below it could hit such an item.
    if (!f.shown || !Contains(f.body, client)) return -1;
    const GridLayout& layout = Layout(f);
    for (size_t i = 0; i < layout.cells.size(); ++i)
        if (Contains(CellRect(layout, layout.cells[i], f.body, m_scrollRow), client)) return static_cast<int>(i);
    return -1;
}

// Over a cell, the half decides: between left 100 and right 180 the middle is 140, so x 120 on
// item 4 gives 4 and x 150 gives 5. A point past all items gives the count, which appends.
int AreaItemView::InsertIndexAt(const ItemFrame& f, POINT client) {
    const std::vector<RECT> rects = ItemRects(f);
    const int count = static_cast<int>(rects.size());
    for (int i = 0; i < count; ++i) {
        const RECT& r = rects[static_cast<size_t>(i)];
        if (Contains(r, client)) return client.x >= (r.left + r.right) / 2 ? i + 1 : i;
    }
    // The point is in a gap. The first item in list order that starts below it, or to its right in
    // the same row, is the one to insert before.
    for (int i = 0; i < count; ++i) {
        const RECT& r = rects[static_cast<size_t>(i)];
        if (r.top > client.y || (r.top <= client.y && client.y < r.bottom && r.left > client.x)) return i;
    }
    return count;
}

// The rows start below the group's header, 4 + 20 units under the inset top. At 96 DPI an item
// with top 100 has its inset top at 102, member 0 at 126 to 142 and member 2 at 158 to 174.
// Painting and hit testing both use this rectangle.
RECT AreaItemView::GroupMemberRect(const ItemFrame& f, int item, int member) {
    auto S = [&f](int px) { return fw::ScaleForDpi(px, f.dpi); };
    RECT r = ItemRect(f, item);
    InflateRect(&r, -S(6), -S(2));
    r.top = r.top + S(4) + S(20) + member * S(16);
    r.bottom = r.top + S(16);
    return r;
}

RECT AreaItemView::HoverButtonRect(const ItemFrame& f, int item, int button) {
    auto S = [&f](int px) { return fw::ScaleForDpi(px, f.dpi); };
    const RECT r = ItemRect(f, item);
    if (f.listView) {
        const int s = std::min<int>(r.bottom - r.top - S(4), S(16));
        const int top = r.top + (r.bottom - r.top - s) / 2;
        // Buttons are counted from the right edge, with the remove button last. At 96 DPI, in a
        // row 20 high with right edge 300, s is 16, so run and edit start at 258 and 277. When
        // remove is offered everything moves left by s, giving 242, 261 and 280.
        int left = r.right - (s + S(3)) * (3 - button) - S(4);
        if (f.offersRemove) left -= s;
        return RECT{left, top, left + s, top + s};
    }
    const int s = S(16);
    const int left = button == kRunButton ? r.left + S(3) : r.right - s - S(3);
    // Run and edit are centred on the icon's height, remove sits in the upper right corner. With a
    // 32 pixel icon at 96 DPI, edit covers 14 to 30 below the cell top and remove 2 to 18, so they
    // share four rows of pixels.
    const int top = button == kRemoveButton ? r.top + S(2) : r.top + S(6) + (f.metrics.iconSize - s) / 2;
    return RECT{left, top, left + s, top + s};
}

ItemButton AreaItemView::HoverButtonAt(const ItemFrame& f, POINT client) {
    const int index = HitTest(f, client);
    if (index < 0) return {};
    const AreaItem& item = m_items[static_cast<size_t>(index)];
    // An item that has no buttons to show counts as no hit, although the point is on it. The item
    // of the hover mark is thus one with buttons, which PaintHoverButtons builds on.
    if (!item.script && (!f.offersRemove || item.group)) return {};
    // The remove button is painted last, over the edit button it overlaps in
    // the grid: what shows on top is hit first.
    if (f.offersRemove && !item.group && Contains(HoverButtonRect(f, index, kRemoveButton), client))
        return {index, kRemoveButton};
    if (item.script)
        for (const int button : {kRunButton, kEditButton})
            if (Contains(HoverButtonRect(f, index, button), client)) return {index, button};
    return {index, kNoHoverButton};
}

// The header and the border of a group belong to no member row, so they give {-1, -1} just like a
// point outside any group.
ItemButton AreaItemView::GroupMemberAt(const ItemFrame& f, POINT client) {
    const int index = HitTest(f, client);
    if (index < 0 || !m_items[static_cast<size_t>(index)].group) return {-1, -1};
    const size_t members = m_items[static_cast<size_t>(index)].members.size();
    for (size_t m = 0; m < members; ++m)
        if (Contains(GroupMemberRect(f, index, static_cast<int>(m)), client)) return {index, static_cast<int>(m)};
    return {-1, -1};
}

// SetScrollRow stores any value, and the list or the body may have changed size since, so the row
// is brought back into range here.
void AreaItemView::ClampScroll(const ItemFrame& f) {
    const GridLayout& layout = Layout(f);
    m_scrollRow = ClampScrollRow(m_scrollRow, layout.rowsUsed, layout.cellHeight, f.body.bottom - f.body.top);
}

// An index without a cell leaves the scroll row as it is. The row span goes along because an item
// can take up more than one row.
void AreaItemView::EnsureVisible(const ItemFrame& f, int index) {
    const GridLayout& layout = Layout(f);
    if (index < 0 || static_cast<size_t>(index) >= layout.cells.size()) return;
    const GridCell& cell = layout.cells[static_cast<size_t>(index)];
    m_scrollRow = ScrollRowToShow(m_scrollRow, cell.row, cell.rowSpan, layout.rowsUsed, layout.cellHeight,
                                  f.body.bottom - f.body.top);
}

void AreaItemView::EnsureIcon(AreaItem& item, bool listView, bool largeIcons, int iconPx) {
    if (item.iconLoaded) return;
    // Set before the attempt, so that an icon which fails to load is not tried again on every
    // paint. LetGoIcon clears the flag and so allows another try.
    item.iconLoaded = true;
    if (item.group) return;
    if (listView && item.exists) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExW(item.path.c_str(), GetFileExInfoStandard, &data))
            item.lastWrite = FileTimeToInt64(data.ftLastWriteTime);
    }
    // A script names its own icon; the shell's stands in when it cannot be loaded.
    ScriptFile script;
    if (item.script && item.exists && ReadScriptFile(item.path, script) && !script.icon.empty()) {
        item.icon = fw::LoadIconFile(script.icon, iconPx);
        if (item.icon) return;
    }
    ItemIconRequest request{item.path, item.exists, item.folder, largeIcons};
    LoadedItemIcon loaded = LoadItemIcon(request);
    item.icon = loaded.icon;
    // The name is taken once only: when an icon was let go and is loaded again, the label stays as
    // it is. A custom name or a script's label is not replaced by the shell's name.
    if (item.nameLoaded) return;
    item.nameLoaded = true;
    if (!loaded.displayName.empty() && item.customName.empty() && !item.script) item.label = loaded.displayName;
}

HeldItemIcons AreaItemView::HeldIcons() const {
    HeldItemIcons held;
    for (const AreaItem& item : m_items)
        held.icons += item.icon ? 1 : 0;
    // An entry can be null when the conversion failed; it stays in the map but is not counted.
    for (const auto& entry : m_iconPixels)
        held.converted += entry.second ? 1 : 0;
    return held;
}

// When the icon has been loaded, EnsureIcon has already dealt with the name, so there is nothing
// left to ask for. The flag is set even when no name comes back, which keeps the shell from being
// asked again.
void AreaItemView::EnsureName(AreaItem& item) {
    if (item.nameLoaded || item.iconLoaded) return;
    item.nameLoaded = true;
    if (item.group || !item.customName.empty() || item.script) return;
    const std::wstring name = fw::LoadShellDisplayName(item.path, item.exists, item.folder);
    if (!name.empty()) item.label = name;
}

// Painting changes the items: icons, labels and write times are filled in on the way. The sweep of
// far icons comes last, after the visible ones are drawn.
void AreaItemView::Paint(HDC dc, const ItemFrame& f, const AreaPaintColors& c, int focused) {
    const RECT& body = f.body;
    auto S = [&f](int px) { return fw::ScaleForDpi(px, f.dpi); };
    {
        // Within whatever the caller clips to: a repaint of two cells draws two cells.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, body.left, body.top, body.right, body.bottom);
        // Cells outside the clip box are skipped before EnsureIcon, so a small repaint does not
        // load icons it would not show.
        RECT shown{};
        if (GetClipBox(dc, &shown) == NULLREGION) shown = RECT{};
        // One part background to two parts text: channels of 40 and 220 give (40 + 440) / 3 = 160.
        const COLORREF muted = RGB((GetRValue(c.bodyTop) + 2 * GetRValue(c.bodyText)) / 3,
                                   (GetGValue(c.bodyTop) + 2 * GetGValue(c.bodyText)) / 3,
                                   (GetBValue(c.bodyTop) + 2 * GetBValue(c.bodyText)) / 3);
        const GridLayout& layout = Layout(f);
        for (size_t i = 0; i < m_items.size() && i < layout.cells.size(); ++i) {
            const int index = static_cast<int>(i);
            const RECT r = CellRect(layout, layout.cells[i], body, m_scrollRow);
            // Items are placed in reading order: once one starts below the body, all later ones do.
            if (r.top > body.bottom) break;
            if (r.right <= shown.left || r.left >= shown.right || r.bottom <= shown.top || r.top >= shown.bottom)
                continue;
            AreaItem& item = m_items[i];
            // Has to come before the item is painted, because it may set the icon, the label and
            // the write time that the painting reads.
            EnsureIcon(item, f.listView, f.largeIcons, f.metrics.iconSize);
            RECT inner = r;
            InflateRect(&inner, -S(2), -S(2));
            if (m_selection.count(index)) FillSolid(dc, inner, kSelectionFill);
            if (index == focused) {
                // The rings go from the outside in, one pixel each: at 96 DPI two in the text
                // colour, then one in the accent colour, so the focus shows on a selected item
                // too.
                const int w = std::max(2, S(2));
                RECT frame = inner;
                for (int k = 0; k < w; ++k, InflateRect(&frame, -1, -1))
                    FrameSolid(dc, frame, c.bodyText);
                FrameSolid(dc, frame, c.accent);
            }
            if (item.group) {
                PaintGroupItem(dc, f, index, r, c, muted);
            } else {
                PaintPlainItem(dc, f, item, r, c);
                // Drawn after the item so that the buttons lie over its icon and label.
                if (index == m_hover.item) PaintHoverButtons(dc, f, index, c, muted);
            }
        }
        if (m_items.empty()) {
            // A status text takes the place of the empty hint; the hint appears only when there is
            // no status and the frame asks for it.
            if (m_statusText.empty()) {
                if (f.emptyHint) PaintEmptyHint(dc, f, c);
            } else {
                RECT status = body;
                InflateRect(&status, -S(8), -S(8));
                DrawTextIn(dc, m_statusText, status, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, c.bodyText);
            }
        }
        RestoreDC(dc, saved);
    }
    // Drawn after the clip is restored, because the bar is placed by the client's right edge,
    // which may lie outside the body.
    PaintScrollBar(dc, f);
    const GridLayout& layout = Layout(f);
    // Without a cell height there is no row count to divide by, and the sweep is left out.
    if (layout.cellHeight > 0)
        LetGoFarIcons(layout, std::max(1, static_cast<int>(body.bottom - body.top) / layout.cellHeight));
}

void AreaItemView::LetGoFarIcons(const GridLayout& layout, int visibleRows) {
    // Repaints at the same scroll row skip the walk over all items.
    if (m_scrollRow == m_sweptRow) return;
    m_sweptRow = m_scrollRow;
    // The kept range is the visible rows plus as many above and below. With 5 visible rows and
    // scroll row 10 it is rows 5 to 19: an item on rows 3 and 4 is let go, as is one starting at
    // row 20.
    const int keepFrom = m_scrollRow - visibleRows;
    const int keepTo = m_scrollRow + 2 * visibleRows;
    for (size_t i = 0; i < m_items.size() && i < layout.cells.size(); ++i) {
        const GridCell& cell = layout.cells[i];
        if (m_items[i].iconLoaded && (cell.row + cell.rowSpan <= keepFrom || cell.row >= keepTo)) LetGoIcon(m_items[i]);
    }
}

// The pixels are erased while the handle is still valid, so a new icon that gets the same handle
// value cannot find them. The loaded flag is cleared even without an icon, and nameLoaded stays
// set, so only the icon is fetched again.
void AreaItemView::LetGoIcon(AreaItem& item) {
    if (item.icon) {
        m_iconPixels.erase(item.icon);
        DestroyIcon(item.icon);
        item.icon = nullptr;
    }
    item.iconLoaded = false;
}

void AreaItemView::DrawIcon(HDC dc, const ItemFrame& f, const AreaItem& item, int x, int y) {
    const int size = f.metrics.iconSize;
    // A tinted icon is drawn directly from its handle and neither uses nor fills the pixel cache.
    if (f.tint != 0) {
        DrawIconTinted(dc, item.icon, x, y, size, f.tint);
        return;
    }
    auto found = m_iconPixels.find(item.icon);
    // A failed conversion is stored as null, so it is not repeated on each draw; such an icon goes
    // through DrawIconEx below.
    if (found == m_iconPixels.end()) found = m_iconPixels.emplace(item.icon, IconPixels::FromIcon(item.icon)).first;
    if (!found->second || !m_blitter->Draw(dc, *found->second, x, y, size))
        DrawIconEx(dc, x, y, item.icon, size, size, 0, nullptr, DI_NORMAL);
}

void AreaItemView::PaintPlainItem(HDC dc, const ItemFrame& f, AreaItem& item, const RECT& r, const AreaPaintColors& c) {
    // Scaled with the DPI of the frame: asking the window per item costs more than drawing it.
    auto S = [&f](int px) { return fw::ScaleForDpi(px, f.dpi); };
    const int icon = f.metrics.iconSize;
    const bool list = f.listView;
    const int x = list ? r.left + S(6) : r.left + (r.right - r.left - icon) / 2;
    const int y = list ? r.top + (r.bottom - r.top - icon) / 2 : r.top + S(6);
    if (item.icon) DrawIcon(dc, f, item, x, y);
    COLORREF color = item.exists ? c.bodyText : kMissingGrey;
    RECT label;
    UINT format = DT_NOPREFIX | DT_END_ELLIPSIS;
    if (list) {
        // The age colour applies to existing items with a known write time; a missing item stays
        // grey, and 0 leaves the body colour.
        if (item.exists && item.lastWrite) {
            const uint64_t now = fw::SystemFileTime();
            color = ItemAgeColor(item.lastWrite, now, SameLocalDate(item.lastWrite, now), c.bodyText);
        }
        label = RECT{x + icon + S(6), r.top, r.right - S(6), r.bottom};
        if (item.script) {
            const int s = std::min<int>(r.bottom - r.top - S(4), S(16));
            // Keeps the run and edit buttons clear of the text, whether or not the item is
            // hovered, so the label does not change width under the mouse. At 96 DPI with s at 16
            // this takes off 4 + 2 * 19 = 42, the distance from the row's right edge to the run
            // button.
            label.right -= S(4) + 2 * (S(3) + s);
        }
        format |= DT_LEFT | DT_SINGLELINE | DT_VCENTER;
    } else {
        label = RECT{r.left + S(3), r.top + S(6) + icon + S(2), r.right - S(3), r.bottom - S(2)};
        // DT_EDITCONTROL leaves out a last line that would fit only partly, so a long name is not
        // cut through the middle of its letters.
        format |= DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL;
    }
    DrawTextIn(dc, item.label, label, format, color);
}

void AreaItemView::PaintGroupItem(HDC dc, const ItemFrame& f, int index, const RECT& r, const AreaPaintColors& c,
                                  COLORREF muted) {
    auto S = [&f](int px) { return fw::ScaleForDpi(px, f.dpi); };
    const AreaItem& item = m_items[static_cast<size_t>(index)];
    RECT frame = r;
    InflateRect(&frame, -S(2), -S(2));
    {
        // The scopes are declared after the pen and so end before it; GDI does not delete a pen
        // that is still selected into a DC.
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, S(1)), muted));
        fw::SelectScope usePen(dc, pen.Get());
        fw::SelectScope noFill(dc, GetStockObject(NULL_BRUSH));
        RoundRect(dc, frame.left, frame.top, frame.right, frame.bottom, S(10), S(10));
    }
    // The group glyph: a rounded frame holding a 2 x 2 block of squares.
    const int g = S(18);
    const int gx = frame.left + S(4);
    const int gy = frame.top + S(3);
    const int d = g / 8;
    {
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, g / 14), c.bodyText));
        fw::SelectScope usePen(dc, pen.Get());
        fw::SelectScope noFill(dc, GetStockObject(NULL_BRUSH));
        const int corner = std::max(2, g / 5);
        RoundRect(dc, gx + d, gy + d, gx + g - d, gy + g - d, corner, corner);
    }
    // The squares are worked out from the glyph size so that the block stays centred. With g at
    // 18, k is 3, the spacing 4 and the block 7, which starts at (18 - 7) / 2 = 5: the squares
    // cover 5 to 8 and 9 to 12 both ways.
    const int k = std::max(2, g / 6);
    const int spacing = k + std::max(1, g / 10);
    const int block = spacing + k;
    const int bx = gx + (g - block) / 2;
    const int by = gy + (g - block) / 2;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            FillSolid(dc, RECT{bx + col * spacing, by + row * spacing, bx + col * spacing + k, by + row * spacing + k},
                      c.bodyText);
    // Starts right of the glyph, which ends at 22 units, and ends at 24, where GroupMemberRect
    // puts the first member row.
    RECT label{frame.left + S(26), frame.top + S(4), frame.right - S(6), frame.top + S(24)};
    DrawTextIn(dc, item.label, label, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
               item.exists ? c.bodyText : kMissingGrey);
    for (size_t m = 0; m < item.members.size(); ++m) {
        const RECT row = GroupMemberRect(f, index, static_cast<int>(m));
        const bool hovered = index == m_groupHover.item && static_cast<int>(m) == m_groupHover.button;
        if (hovered) FillSolid(dc, row, muted);
        // A hovered row gives up 18 units on the right for the cross, whose centre is 9 units from
        // the edge.
        RECT text{row.left + S(4), row.top, row.right - (hovered ? S(18) : S(2)), row.bottom};
        DrawTextIn(dc, item.members[m].label, text,
                   DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
                   item.members[m].exists ? c.bodyText : kMissingGrey);
        if (hovered) {
            const int cx = row.right - S(9);
            const int cy = (row.top + row.bottom) / 2;
            const int arm = S(3);
            DrawLine(dc, cx - arm, cy - arm, cx + arm + 1, cy + arm + 1, c.bodyText, std::max(1, S(1)));
            DrawLine(dc, cx + arm, cy - arm, cx - arm - 1, cy + arm + 1, c.bodyText, std::max(1, S(1)));
        }
    }
}

void AreaItemView::PaintHoverButtons(HDC dc, const ItemFrame& f, int index, const AreaPaintColors& c, COLORREF muted) {
    auto S = [&f](int px) { return fw::ScaleForDpi(px, f.dpi); };
    const AreaItem& item = m_items[static_cast<size_t>(index)];
    // A script goes through run, edit and remove; other items start at remove and show just that
    // one. The ascending order puts remove on top of edit, which HoverButtonAt relies on when it
    // tests remove first.
    for (int button = item.script ? kRunButton : kRemoveButton; button <= kRemoveButton; ++button) {
        if (button == kRemoveButton && !f.offersRemove) continue;
        const RECT b = HoverButtonRect(f, index, button);
        const bool hovered = button == m_hover.button;
        {
            // Hovering raises the contrast: the muted colour moves from the border to the fill,
            // and the border takes the text colour.
            fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, S(1)), hovered ? c.bodyText : muted));
            fw::GdiObject<HBRUSH> brush(CreateSolidBrush(hovered ? muted : c.bodyTop));
            fw::SelectScope usePen(dc, pen.Get());
            fw::SelectScope useBrush(dc, brush.Get());
            RoundRect(dc, b.left, b.top, b.right, b.bottom, S(5), S(5));
        }
        const int cx = (b.left + b.right) / 2;
        const int cy = (b.top + b.bottom) / 2;
        const int n = 4;
        if (button == kRunButton) {
            fw::GdiObject<HBRUSH> brush(CreateSolidBrush(c.bodyText));
            fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, c.bodyText));
            fw::SelectScope usePen(dc, pen.Get());
            fw::SelectScope useBrush(dc, brush.Get());
            // The triangle points right and sits slightly right of the centre: for cx 50 and cy 20
            // its corners are (47, 15), (47, 25) and (55, 20).
            const POINT tri[3] = {{cx - n + 1, cy - n - 1}, {cx - n + 1, cy + n + 1}, {cx + n + 1, cy}};
            Polygon(dc, tri, 3);
        } else if (button == kEditButton) {
            DrawLine(dc, cx + n - 1, cy - n + 1, cx - n + 2, cy + n - 2, c.bodyText, std::max(2, S(2)));
            DrawLine(dc, cx - n, cy + n, cx - n + 3, cy + n, c.bodyText);
            DrawLine(dc, cx - n, cy + n, cx - n, cy + n - 3, c.bodyText);
        } else {
            DrawLine(dc, cx - n, cy - n + 1, cx + n + 1, cy - n + 1, c.bodyText);
            DrawLine(dc, cx - 1, cy - n, cx - 1, cy - n + 1, c.bodyText);
            DrawLine(dc, cx + 1, cy - n, cx + 1, cy - n + 1, c.bodyText);
            DrawLine(dc, cx - n + 1, cy - n + 2, cx - n + 1, cy + n + 1, c.bodyText);
            DrawLine(dc, cx - n + 1, cy + n + 1, cx + n - 1, cy + n + 1, c.bodyText);
            DrawLine(dc, cx + n - 1, cy + n + 1, cx + n, cy - n + 2, c.bodyText);
            DrawLine(dc, cx, cy - n + 4, cx, cy + n - 1, c.bodyText);
        }
    }
}

void AreaItemView::PaintEmptyHint(HDC dc, const ItemFrame& f, const AreaPaintColors& c) {
    auto S = [&f](int px) { return fw::ScaleForDpi(px, f.dpi); };
    RECT frame = f.body;
    InflateRect(&frame, -S(10), -S(8));
    const COLORREF dots =
        RGB(GetRValue(c.bodyText) / 2 + GetRValue(c.bodyTop) / 2, GetGValue(c.bodyText) / 2 + GetGValue(c.bodyTop) / 2,
            GetBValue(c.bodyText) / 2 + GetBValue(c.bodyTop) / 2);
    {
        // GDI draws a dotted pen only at width 1, so this width is not scaled with the DPI.
        fw::GdiObject<HPEN> pen(CreatePen(PS_DOT, 1, dots));
        fw::SelectScope usePen(dc, pen.Get());
        fw::SelectScope noFill(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    }
    RECT text = frame;
    InflateRect(&text, -S(8), -S(4));
    const std::wstring hint = Tr(196);
    // DT_CALCRECT draws nothing and changes the rectangle it is given, so a copy is measured and
    // the original keeps its width for the drawing.
    RECT measure = text;
    DrawTextIn(dc, hint, measure, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT, c.bodyText);
    const int h = measure.bottom - measure.top;
    // DT_VCENTER works for single lines only, so the wrapped text is centred by hand: a hint 40
    // high in a space of 100 moves down by 30. One that is too tall starts at the top.
    text.top += std::max(0, static_cast<int>(text.bottom - text.top - h) / 2);
    DrawTextIn(dc, hint, text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, c.bodyText);
}

void AreaItemView::PaintScrollBar(HDC dc, const ItemFrame& f) {
    auto S = [&f](int px) { return fw::ScaleForDpi(px, f.dpi); };
    const RECT& body = f.body;
    const GridLayout& layout = Layout(f);
    const int bodyHeight = body.bottom - body.top;
    const int visible = std::max(1, layout.cellHeight > 0 ? bodyHeight / layout.cellHeight : 1);
    // Nothing is drawn when all rows fit. As visible is at least 1, this also covers an empty list
    // and keeps the division below from a row count of zero.
    if (visible >= layout.rowsUsed) return;
    const int h = std::max(S(16), bodyHeight * visible / layout.rowsUsed);
    // The thumb travels over the height it leaves free, so its minimum size does not push it past
    // the end. With a body of 400, 5 of 20 rows visible, h is 100: scroll row 6 puts it 300 * 6 /
    // 15 = 120 down, and row 15 puts it at 300, flush with the bottom.
    const int top = body.top + (bodyHeight - h) * m_scrollRow / std::max(1, layout.rowsUsed - visible);
    FillSolid(dc, RECT{f.client.right - S(4), top, f.client.right - S(1), top + h}, kScrollThumb);
}

}  // namespace korv
