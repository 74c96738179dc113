/*
 * Builds popup menus and reads them back through the Win32 menu functions, then plays the part of
 * the window that owns a menu. Headings are owner-drawn: the item data stored with a heading is
 * the key that comes back in WM_MEASUREITEM and WM_DRAWITEM, and HandleOwnerDraw uses it to
 * recognise the heading. The drawing test measures first, makes a bitmap of that size, draws into
 * it and counts pixels by colour. Tracking is answered by a seam, so no menu opens on the screen.
 */
#include "fw/PopupMenu.h"

#include "fw/MemoryDc.h"

#include <gtest/gtest.h>

namespace {

// Reads the item by position, as TRUE asks for, because a heading is added without a command id to
// look it up by.
ULONG_PTR HeadingData(HMENU menu, int pos) {
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof(mi);
    mi.fMask = MIIM_DATA;
    GetMenuItemInfoW(menu, static_cast<UINT>(pos), TRUE, &mi);
    return mi.dwItemData;
}

// Counts the pixels of exactly one colour in a DC.
int CountPixels(HDC dc, int width, int height, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (GetPixel(dc, x, y) == colour) ++n;
    return n;
}

TEST(PopupMenu, BuildsItemsHeadingsSeparatorsAndSubmenus) {
    fw::PopupMenu sub;
    sub.AddHeading(L"Gruppe");
    sub.AddItem(11, L"Eins");
    fw::PopupMenu menu;
    menu.AddSubmenu(L"Mehr", std::move(sub));
    menu.AddSeparator();
    menu.AddItem(12, L"Zwei");
    // The submenu now belongs to the menu it was added to, which destroys it along with itself.
    // The moved-from object must hold no handle, or the same menu would be destroyed twice.
    EXPECT_FALSE(sub.IsValid());

    ASSERT_EQ(GetMenuItemCount(menu.Get()), 3);
    HMENU inner = GetSubMenu(menu.Get(), 0);
    ASSERT_NE(inner, nullptr);
    wchar_t text[64] = {};
    GetMenuStringW(inner, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"Gruppe");
    // A heading is a label, so it is disabled and cannot be chosen.
    EXPECT_NE(GetMenuState(inner, 0, MF_BYPOSITION) & MF_DISABLED, 0u);
    EXPECT_EQ(GetMenuItemID(inner, 1), 11u);
    EXPECT_NE(GetMenuState(menu.Get(), 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(GetMenuItemID(menu.Get(), 2), 12u);
}

TEST(PopupMenu, ItemsCanBeGrayedAndTickedAndTrackingReturnsTheSeamsCommand) {
    fw::PopupMenu menu;
    menu.AddItem(21, L"Aus", true, false);
    menu.AddItem(22, L"An", false, true);
    menu.AddItem(23, L"Beides", true, true);
    const UINT states[] = {GetMenuState(menu.Get(), 21, MF_BYCOMMAND), GetMenuState(menu.Get(), 22, MF_BYCOMMAND),
                           GetMenuState(menu.Get(), 23, MF_BYCOMMAND)};
    // Masking with both flags also proves that the other one is not set: item 21 must be grayed
    // and not ticked, item 22 the reverse.
    EXPECT_EQ(states[0] & (MF_GRAYED | MF_CHECKED), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(states[1] & (MF_GRAYED | MF_CHECKED), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(states[2] & (MF_GRAYED | MF_CHECKED), static_cast<UINT>(MF_GRAYED | MF_CHECKED));

    HMENU seen = nullptr;
    POINT at{};
    fw::MenuTrackSeam seam([&](HMENU m, HWND owner, POINT p) {
        seen = m;
        at = p;
        EXPECT_EQ(owner, nullptr);
        return 22u;
    });
    // The command is whatever the seam returned; the menu handle and the point must reach it
    // unchanged.
    EXPECT_EQ(menu.TrackCommand(nullptr, POINT{12, 34}, TPM_RIGHTBUTTON), 22u);
    EXPECT_EQ(seen, menu.Get());
    EXPECT_EQ(at.x, 12);
    EXPECT_EQ(at.y, 34);
}

TEST(PopupMenu, HeadingsAreDrawnInTheNormalMenuTextColour) {
    fw::PopupMenu menu;
    menu.AddHeading(L"WWWWWWWW");
    const ULONG_PTR key = HeadingData(menu.Get(), 0);

    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemData = key;
    ASSERT_TRUE(fw::PopupMenu::HandleOwnerDraw(WM_MEASUREITEM, reinterpret_cast<LPARAM>(&mis)));
    // With a size of zero the bitmap would have no pixels and the checks for absent colours below
    // would pass without testing anything.
    ASSERT_GT(mis.itemWidth, 0u);
    ASSERT_GT(mis.itemHeight, 0u);

    const int width = static_cast<int>(mis.itemWidth);
    const int height = static_cast<int>(mis.itemHeight);
    fw::MemoryDc dc(width, height);
    ASSERT_TRUE(dc.IsValid());
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemData = key;
    // Disabled and even selected: still a label, not a greyed command.
    dis.itemState = ODS_DISABLED | ODS_GRAYED | ODS_SELECTED;
    dis.hDC = dc.Hdc();
    dis.rcItem = RECT{0, 0, width, height};
    // For a menu item hwndItem carries the menu's handle, not a window, hence the cast.
    dis.hwndItem = reinterpret_cast<HWND>(menu.Get());
    ASSERT_TRUE(fw::PopupMenu::HandleOwnerDraw(WM_DRAWITEM, reinterpret_cast<LPARAM>(&dis)));

    EXPECT_GT(CountPixels(dc.Hdc(), width, height, GetSysColor(COLOR_MENUTEXT)), 0);
    // The item is marked as selected, yet no highlight colour may show.
    EXPECT_EQ(CountPixels(dc.Hdc(), width, height, GetSysColor(COLOR_HIGHLIGHT)), 0);
    // In a colour scheme where both colours are equal, the text itself would count as gray and
    // contradict the first check.
    if (GetSysColor(COLOR_GRAYTEXT) != GetSysColor(COLOR_MENUTEXT)) {
        EXPECT_EQ(CountPixels(dc.Hdc(), width, height, GetSysColor(COLOR_GRAYTEXT)), 0);
    }
    // The corner shows that the background is painted too, not only the letters.
    EXPECT_EQ(GetPixel(dc.Hdc(), 0, 0), GetSysColor(COLOR_MENU));
}

TEST(PopupMenu, OwnerDrawOfItemsThatAreNotLiveHeadingsIsLeftAlone) {
    ULONG_PTR key = 0;
    {
        // The inner block destroys the menu, so the key read from it no longer belongs to a live
        // heading.
        fw::PopupMenu menu;
        menu.AddHeading(L"Weg");
        key = HeadingData(menu.Get(), 0);
    }
    // The stale key, zero and a made-up number must all be refused by lookup; following one of
    // them as a pointer could crash.
    for (ULONG_PTR data : {key, ULONG_PTR{0}, ULONG_PTR{0x12345678}}) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_MENU;
        mis.itemData = data;
        EXPECT_FALSE(fw::PopupMenu::HandleOwnerDraw(WM_MEASUREITEM, reinterpret_cast<LPARAM>(&mis)));
    }
    // List boxes send the same messages to their owner, so the control type has to be checked as
    // well. The result false leaves the message to others.
    MEASUREITEMSTRUCT control{};
    control.CtlType = ODT_LISTBOX;
    EXPECT_FALSE(fw::PopupMenu::HandleOwnerDraw(WM_MEASUREITEM, reinterpret_cast<LPARAM>(&control)));
    // A null lParam must be turned down before the structure is read.
    EXPECT_FALSE(fw::PopupMenu::HandleOwnerDraw(WM_DRAWITEM, 0));
}

}  // namespace
