// The panel's own drawn buttons: the record, the list the panel rebuilds after
// every layout pass, and the looks the paint pass and the buttons share. No
// windows.
#pragma once

#include "fw/Win32.h"
#include "notes/panel/NotePanelLayout.h"

#include <string>
#include <vector>

namespace korv {

// Button kinds; a kind is also the button's tooltip id.
enum NotePanelButtonKind : int {
    kButtonNewNote = 1,
    kButtonBack = 2,
    kButtonSort = 3,
    kButtonFormatBar = 4,
    kButtonTagMenu = 5,
    kButtonTagChip = 6,
    kButtonLeaveTrash = 7,
    kButtonReminder = 8,
    kButtonUnlock = 9,
    kButtonFirstFormat = 10,
    kButtonLastFormat = 16,
    kButtonBigNewNote = 30,
    kButtonRecovery = 31,
};

enum NotePanelButtonFont : int { kButtonFontArea = 0, kButtonFontBold = 1, kButtonFontItalic = 2 };

struct NotePanelButton {
    int kind = 0;
    RECT rect{};
    std::wstring caption;
    std::wstring tooltip;
    bool active = false;
    int font = kButtonFontArea;
};

// The panel state the button list depends on.
struct NotePanelButtonState {
    UINT dpi = 96;
    bool storeOpen = false;
    bool trashView = false;
    bool noteOpen = false;
    bool twoPane = false;
    bool formatBarShown = true;
    bool locked = false;       // the open note is shown locked
    bool hasReminder = false;  // the open note's reminder time is above 0
    bool saveFailed = false;
    // The first file an earlier end left the open note's unsaved edits in.
    std::wstring recoveryFile;
    std::wstring tagFilter;
    std::wstring reminderCaption;
};

// In the order the panel hit-tests and draws them.
std::vector<NotePanelButton> BuildNotePanelButtons(const NotePanelLayout& layout, const NotePanelButtonState& state);

// "⏰ " + the local date and time of the reminder (+ " ↻" when it repeats)
// while there is one, else "⏰".
std::wstring NoteReminderCaption(int64_t remind, const std::wstring& repeat);

// The mixed colours of the panel from its text, background and accent colours.
struct NotePanelPalette {
    COLORREF text = 0;
    COLORREF back = 0;
    COLORREF accent = 0;
    COLORREF barFill = 0;
    COLORREF line = 0;
    COLORREF panelMuted = 0;
    COLORREF listMuted = 0;
    COLORREF selection = 0;
    COLORREF rowRule = 0;
    COLORREF thumb = 0;
    COLORREF warning = 0;
    COLORREF buttonActive = 0;
    COLORREF buttonHover = 0;
};
NotePanelPalette MakeNotePanelPalette(COLORREF text, COLORREF back, COLORREF accent);

// The caption colour of the accent-filled button: white on a dark accent.
COLORREF AccentCaptionColor(COLORREF accent);

}  // namespace korv
