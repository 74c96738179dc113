// The shown items of an items area: the list of the active tab with icons and
// names loaded on first use, the selection and keyboard focus, the scroll row,
// the grid or list layout, the hover marks of the items and the status text
// shown in place of items. Geometry comes in an ItemFrame that the area works
// out for the moment; the view keeps no window.
#pragma once

#include "area/AreaItem.h"
#include "area/AreaPaintColors.h"
#include "area/GridLayout.h"
#include "fw/Win32.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace korv {

class IconBlitter;
class IconPixels;

// Where the items are drawn and hit now.
struct ItemFrame {
    RECT client{};
    RECT body{};
    UINT dpi = 96;
    CellMetrics metrics;
    bool itemsArea = true;      // another kind shows no items
    bool shown = true;          // not rolled up, or expanded by hover
    bool listView = false;      // an items area in list view
    bool offersRemove = false;  // the hovered items offer their remove button
    bool largeIcons = false;
    uint32_t tint = 0;       // 0xRRGGBB of the icon tint, 0 none
    bool emptyHint = false;  // the hint of an empty plain tab
};

// What the view holds of the icons it has drawn: the icon handles (each a
// USER object and its two bitmaps) and the icons converted to pixels.
struct HeldItemIcons {
    int icons = 0;
    int converted = 0;
};

// The buttons a hovered item shows: a script runs and is edited, a reference
// is removed.
enum ItemHoverButton : int {
    kNoHoverButton = 0,
    kRunButton = 1,
    kEditButton = 2,
    kRemoveButton = 3,
};

// An item with a hover button (an ItemHoverButton), or a group member whose
// index travels in `button`.
struct ItemButton {
    int item = -1;
    int button = kNoHoverButton;
};

class AreaItemView {
public:
    AreaItemView();
    ~AreaItemView();
    AreaItemView(const AreaItemView&) = delete;
    AreaItemView& operator=(const AreaItemView&) = delete;

    const std::vector<AreaItem>& Items() const { return m_items; }
    // Appends an item; it is selected when its path is in `selected`.
    void Add(AreaItem item, const std::set<std::wstring>& selected);
    // The last added item, to fill in its group members.
    AreaItem& Last() { return m_items.back(); }
    void Reserve(size_t count) { m_items.reserve(count); }
    // Empties the list (destroying its icons), the selection and the focus.
    void Clear();
    // Replaces the list; selection and focus are cleared.
    void Replace(std::vector<AreaItem> items);
    // The paths of the selected items, for keeping the selection across a re-read.
    std::set<std::wstring> SelectedPathSet() const;
    // Clear, and the hover marks and the status text too: before a re-read.
    void Reset();

    const std::set<int>& Selection() const { return m_selection; }
    std::set<int>& EditSelection() { return m_selection; }
    void SetSelection(std::set<int> selection) { m_selection = std::move(selection); }
    void SelectAll();
    // The paths of the selected items in ascending index order.
    std::vector<std::wstring> SelectedPaths() const;
    int FocusIndex() const { return m_focusIndex; }
    void SetFocusIndex(int index) { m_focusIndex = index; }
    // The focused item, else the first selected one; -1 without items or while hidden.
    int FocusedIndex(const ItemFrame& f) const;
    int ScrollRow() const { return m_scrollRow; }
    void SetScrollRow(int row) { m_scrollRow = row; }
    const std::wstring& StatusText() const { return m_statusText; }
    void SetStatusText(std::wstring text) { m_statusText = std::move(text); }

    // The hover marks; each setter is true when the mark changed.
    int HoveredItem() const { return m_hover.item; }
    int HoveredButton() const { return m_hover.button; }
    bool SetHover(ItemButton hover);
    bool SetGroupHover(ItemButton member);
    ItemButton GroupHover() const { return m_groupHover; }
    // Both marks to none (the mouse left); true when one was set.
    bool ClearHoverMarks();
    // A new layout is made when the list or the cell metrics changed.
    void Invalidate() { m_layout.dirty = true; }

    const GridLayout& Layout(const ItemFrame& f);
    RECT ItemRect(const ItemFrame& f, int index);
    std::vector<RECT> ItemRects(const ItemFrame& f);
    int HitTest(const ItemFrame& f, POINT client);
    // Where a drop at the point goes in the list.
    int InsertIndexAt(const ItemFrame& f, POINT client);
    RECT GroupMemberRect(const ItemFrame& f, int item, int member);
    RECT HoverButtonRect(const ItemFrame& f, int item, int button);
    ItemButton HoverButtonAt(const ItemFrame& f, POINT client);
    // {-1, -1} when no member row is hit.
    ItemButton GroupMemberAt(const ItemFrame& f, POINT client);
    void ClampScroll(const ItemFrame& f);
    void EnsureVisible(const ItemFrame& f, int index);

    // The icon (and in list view the modification time) on first use.
    void EnsureIcon(AreaItem& item, bool listView, bool largeIcons, int iconPx);
    // The shell's display name alone: listing the items for a reader loads no icons.
    static void EnsureName(AreaItem& item);
    AreaItem& At(int index) { return m_items[static_cast<size_t>(index)]; }

    HeldItemIcons HeldIcons() const;

    // The items, or the status text or the empty hint, and the scroll bar; `focused` is -1 without focus.
    void Paint(HDC dc, const ItemFrame& f, const AreaPaintColors& c, int focused);

private:
    void PaintPlainItem(HDC dc, const ItemFrame& f, AreaItem& item, const RECT& r, const AreaPaintColors& c);
    void PaintGroupItem(HDC dc, const ItemFrame& f, int index, const RECT& r, const AreaPaintColors& c, COLORREF muted);
    void PaintHoverButtons(HDC dc, const ItemFrame& f, int index, const AreaPaintColors& c, COLORREF muted);
    void PaintEmptyHint(HDC dc, const ItemFrame& f, const AreaPaintColors& c);
    void PaintScrollBar(HDC dc, const ItemFrame& f);
    void DrawIcon(HDC dc, const ItemFrame& f, const AreaItem& item, int x, int y);
    // Icons of items more than a screen above or below the shown rows are
    // destroyed and loaded again when they come back: a long list would
    // otherwise hold an icon per item it ever showed.
    void LetGoFarIcons(const GridLayout& layout, int visibleRows);
    void LetGoIcon(AreaItem& item);

    std::vector<AreaItem> m_items;
    std::set<int> m_selection;
    int m_focusIndex = -1;
    int m_scrollRow = 0;
    ItemButton m_hover;
    ItemButton m_groupHover{-1, -1};
    GridLayout m_layout;
    std::wstring m_statusText;
    // The pixels of each item icon, made on its first draw; they go with the icon.
    std::map<HICON, std::unique_ptr<IconPixels>> m_iconPixels;
    std::unique_ptr<IconBlitter> m_blitter;
    // The scroll row of the last sweep of far icons; -1 none since the list was made.
    int m_sweptRow = -1;
};

}  // namespace korv
