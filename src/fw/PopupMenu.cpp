/*
 * Builds popup menus, runs them and paints their headings. AddHeading stores the text under a key
 * in a table shared by the process and puts the key into an owner-drawn item. While the menu is
 * open, its owner window has to pass WM_MEASUREITEM and WM_DRAWITEM to HandleOwnerDraw, which
 * finds the text again by that key. A PopupMenu owns its menu handle and its keys together: moving
 * it or adding it as a submenu hands on both, and Reset gives up both.
 */
#include "fw/PopupMenu.h"

#include "fw/ClientDc.h"
#include "fw/GdiObject.h"
#include "fw/ModalDepth.h"
#include "fw/SelectScope.h"

#include <map>
#include <mutex>
#include <utility>

namespace fw {

namespace {

// The texts of the headings of live menus. The item data of a heading is its
// key here, never a pointer: WM_MEASUREITEM and WM_DRAWITEM can be sent by
// anyone, and an unknown key is simply not ours.
struct HeadingTable {
    std::mutex mutex;
    std::map<ULONG_PTR, std::wstring> texts;
    // Counts up from 1 and is not set back when keys are removed, so a key left over from a
    // destroyed menu does not find another menu's text.
    ULONG_PTR nextKey = 1;
};

HeadingTable& Headings() {
    static HeadingTable table;
    return table;
}

ULONG_PTR AddHeadingText(const std::wstring& text) {
    HeadingTable& t = Headings();
    std::lock_guard<std::mutex> lock(t.mutex);
    const ULONG_PTR key = t.nextKey++;
    t.texts.emplace(key, text);
    return key;
}

// Copies the text out under the lock, so the caller can go on using it even if the entry is
// removed meanwhile.
bool FindHeadingText(ULONG_PTR key, std::wstring& out) {
    HeadingTable& t = Headings();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.texts.find(key);
    if (it == t.texts.end()) return false;
    out = it->second;
    return true;
}

void RemoveHeadingTexts(const std::vector<ULONG_PTR>& keys) {
    HeadingTable& t = Headings();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (ULONG_PTR key : keys)
        t.texts.erase(key);
}

GdiObject<HFONT> CreateMenuFont() {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return {};
    return GdiObject<HFONT>(CreateFontIndirectW(&ncm.lfMenuFont));
}

// Where the system puts the text of its own string items: after the room for
// a check mark.
int TextIndent() { return GetSystemMetrics(SM_CXMENUCHECK) + 4; }

bool MeasureHeading(MEASUREITEMSTRUCT& mis) {
    std::wstring text;
    if (!FindHeadingText(mis.itemData, text)) return false;
    ClientDc screen(nullptr);
    // Declared before the scope that selects it: locals go in reverse order, so the font is
    // deselected before it is deleted.
    GdiObject<HFONT> font = CreateMenuFont();
    SelectScope select(screen.Hdc(), font.Get());
    SIZE size{};
    GetTextExtentPoint32W(screen.Hdc(), text.c_str(), static_cast<int>(text.size()), &size);
    // Room on both sides: with a check mark 15 pixels wide the indent is 19, so a text of 100
    // pixels asks for 138.
    mis.itemWidth = static_cast<UINT>(size.cx + 2 * TextIndent());
    const int minHeight = GetSystemMetrics(SM_CYMENUSIZE);
    // With a minimum of 19, a text 15 pixels high gives 21 and one of 12 gives 19.
    mis.itemHeight = static_cast<UINT>(size.cy + 6 > minHeight ? size.cy + 6 : minHeight);
    return true;
}

bool DrawHeading(const DRAWITEMSTRUCT& dis) {
    std::wstring text;
    if (!FindHeadingText(dis.itemData, text)) return false;
    // Never highlighted and never greyed: a heading is a label.
    FillRect(dis.hDC, &dis.rcItem, GetSysColorBrush(COLOR_MENU));
    GdiObject<HFONT> font = CreateMenuFont();
    SelectScope select(dis.hDC, font.Get());
    // The DC is only lent for this message, so its mode and color are put back below.
    const int oldMode = SetBkMode(dis.hDC, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dis.hDC, GetSysColor(COLOR_MENUTEXT));
    RECT r = dis.rcItem;
    r.left += TextIndent();
    DrawTextW(dis.hDC, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    SetTextColor(dis.hDC, oldColor);
    SetBkMode(dis.hDC, oldMode);
    return true;
}

}  // namespace

PopupMenu::PopupMenu() : m_menu(CreatePopupMenu()) {}

PopupMenu::~PopupMenu() { Reset(); }

PopupMenu::PopupMenu(PopupMenu&& other) noexcept
    : m_menu(std::exchange(other.m_menu, nullptr)), m_headingKeys(std::move(other.m_headingKeys)) {
    // Otherwise the other object's Reset could remove texts of headings that now belong here.
    other.m_headingKeys.clear();
}

PopupMenu& PopupMenu::operator=(PopupMenu&& other) noexcept {
    if (this != &other) {
        Reset();
        m_menu = std::exchange(other.m_menu, nullptr);
        m_headingKeys = std::move(other.m_headingKeys);
        other.m_headingKeys.clear();
    }
    return *this;
}

void PopupMenu::Reset() {
    // The menu goes before its texts, so no live heading is left with a key that finds nothing.
    if (m_menu) DestroyMenu(m_menu);
    m_menu = nullptr;
    RemoveHeadingTexts(m_headingKeys);
    m_headingKeys.clear();
}

void PopupMenu::AddItem(UINT command, const std::wstring& text) {
    if (m_menu) AppendMenuW(m_menu, MF_STRING, command, text.c_str());
}

void PopupMenu::AddItem(UINT command, const std::wstring& text, bool grayed, bool checked) {
    if (m_menu)
        AppendMenuW(m_menu, MF_STRING | (grayed ? MF_GRAYED : 0) | (checked ? MF_CHECKED : 0), command, text.c_str());
}

void PopupMenu::AddBitmapItem(UINT command, const std::wstring& text, HBITMAP bitmap, bool checked) {
    if (!m_menu) return;
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof(mi);
    mi.fMask = MIIM_BITMAP | MIIM_STRING | MIIM_ID | MIIM_STATE;
    mi.fState = checked ? MFS_CHECKED : 0;
    mi.wID = command;
    // The menu does not take over the bitmap: the caller keeps it alive as long as the menu and
    // deletes it.
    mi.hbmpItem = bitmap;
    mi.dwTypeData = const_cast<wchar_t*>(text.c_str());
    // TRUE makes the second argument a position; the item count is one past the last item, so this
    // appends.
    InsertMenuItemW(m_menu, GetMenuItemCount(m_menu), TRUE, &mi);
}

void PopupMenu::AddHeading(const std::wstring& text) {
    if (!m_menu) return;
    const ULONG_PTR key = AddHeadingText(text);
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof(mi);
    // The string is kept beside the drawing so that the menu can still be read
    // with GetMenuStringW.
    mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_DATA | MIIM_ID;
    mi.fType = MFT_OWNERDRAW;
    mi.fState = MFS_DISABLED;
    mi.wID = 0;
    mi.dwItemData = key;
    mi.dwTypeData = const_cast<wchar_t*>(text.c_str());
    // The text is in the table before the item exists, so a failed insert has to take it out
    // again.
    if (InsertMenuItemW(m_menu, GetMenuItemCount(m_menu), TRUE, &mi)) {
        m_headingKeys.push_back(key);
    } else {
        RemoveHeadingTexts({key});
    }
}

void PopupMenu::AddSeparator() {
    if (m_menu) AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr);
}

// Takes the submenu by value: if it cannot be attached, the parameter's destructor frees its menu
// and its texts.
void PopupMenu::AddSubmenu(const std::wstring& text, PopupMenu submenu) {
    if (!m_menu || !submenu.m_menu) return;
    if (!AppendMenuW(m_menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu.m_menu), text.c_str())) return;
    // From now on DestroyMenu of this menu destroys the submenu too.
    submenu.m_menu = nullptr;
    // The keys follow the handle, so the submenu's headings can be drawn until this menu is reset.
    m_headingKeys.insert(m_headingKeys.end(), submenu.m_headingKeys.begin(), submenu.m_headingKeys.end());
    submenu.m_headingKeys.clear();
}

// Passes the flags on unchanged and drops the result: without TPM_RETURNCMD the choice reaches the
// owner as WM_COMMAND.
void PopupMenu::Track(HWND owner, POINT at, UINT flags) const {
    if (!m_menu) return;
    ModalDepth::Scope modal(ModalDepth::Program());
    // Without its owner in the foreground, a menu does not close when the user clicks elsewhere.
    SetForegroundWindow(owner);
    TrackPopupMenu(m_menu, flags, at.x, at.y, 0, owner, nullptr);
    // Lets the menu's own loop see that it is over before the next click.
    PostMessageW(owner, WM_NULL, 0, 0);
}

UINT PopupMenu::TrackCommand(HWND owner, POINT at, UINT flags) const {
    if (!m_menu) return 0;
    ModalDepth::Scope modal(ModalDepth::Program());
    // Asked inside the scope, so the program counts as busy while a seam answers, just as with a
    // real menu.
    if (const auto& seam = MenuTrackSeam::Current()) return seam(m_menu, owner, at);
    SetForegroundWindow(owner);
    const BOOL chosen = TrackPopupMenu(m_menu, flags | TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr);
    PostMessageW(owner, WM_NULL, 0, 0);
    // 0 stands for a closed menu or a failure, so a command with the ID 0 could not be told from
    // them.
    return chosen > 0 ? static_cast<UINT>(chosen) : 0;
}

bool PopupMenu::HandleOwnerDraw(UINT msg, LPARAM lp) {
    if (!lp) return false;
    if (msg == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        // Other owner-drawn controls send the same messages with item data of their own, which
        // might equal a key; the type is checked first.
        return mis->CtlType == ODT_MENU && MeasureHeading(*mis);
    }
    if (msg == WM_DRAWITEM) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        return dis->CtlType == ODT_MENU && DrawHeading(*dis);
    }
    return false;
}

}  // namespace fw
