// A popup menu built item by item and destroyed with the object. Besides
// commands, separators and submenus it holds headings: disabled entries
// without a command, drawn by us in the normal menu text colour so that they
// read as labels rather than as greyed-out commands. A window that tracks a
// menu with headings passes its WM_MEASUREITEM and WM_DRAWITEM to
// HandleOwnerDraw. UI thread only.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <string>
#include <vector>

namespace fw {

class PopupMenu {
public:
    PopupMenu();
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;
    PopupMenu(PopupMenu&& other) noexcept;
    PopupMenu& operator=(PopupMenu&& other) noexcept;

    HMENU Get() const { return m_menu; }
    bool IsValid() const { return m_menu != nullptr; }

    void AddItem(UINT command, const std::wstring& text);
    void AddItem(UINT command, const std::wstring& text, bool grayed, bool checked);
    // A command with a picture beside its text. The bitmap stays the
    // caller's: it must outlive the menu and is not deleted with it.
    void AddBitmapItem(UINT command, const std::wstring& text, HBITMAP bitmap, bool checked);
    void AddHeading(const std::wstring& text);
    void AddSeparator();
    // The submenu becomes part of this menu and is destroyed with it.
    void AddSubmenu(const std::wstring& text, PopupMenu submenu);

    // Shows the menu at a screen point for `owner` and returns when it has
    // closed; the chosen command arrives at the owner as WM_COMMAND. The owner
    // is brought to the foreground first, or the menu would not close when
    // the user clicks elsewhere.
    void Track(HWND owner, POINT at, UINT flags) const;
    // Shows the menu the same way and returns the chosen command, 0 when the
    // menu was dismissed; no WM_COMMAND is sent. A MenuTrackSeam in scope
    // answers instead of the user.
    UINT TrackCommand(HWND owner, POINT at, UINT flags) const;

    // For the owner's WM_MEASUREITEM and WM_DRAWITEM: true when the message
    // was about a heading of a live PopupMenu, which has then been measured
    // or drawn. Anything else (other controls, stale or forged item data) is
    // left alone.
    static bool HandleOwnerDraw(UINT msg, LPARAM lp);

private:
    void Reset();

    HMENU m_menu = nullptr;
    // Keys of this menu's headings (also those of its submenus) in the
    // process-wide heading table.
    std::vector<ULONG_PTR> m_headingKeys;
};

// Answers TrackCommand in tests: gets the built menu, its owner and the
// screen point, returns the command "chosen".
using MenuTrackSeam = Seam<std::function<UINT(HMENU menu, HWND owner, POINT at)>, struct MenuTrackTag>;

}  // namespace fw
