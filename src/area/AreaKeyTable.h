// The keys of an area window as one table: key, Ctrl state and the kinds it
// applies to select an action. The first matching entry wins; Shift and Alt
// take no part in the match.
#pragma once

#include <array>

namespace korv {

enum KeyAction : int {
    kKeyHelp = 0,
    kKeyRename = 1,
    kKeyRefresh = 2,
    kKeyStartStop = 3,
    kKeyLap = 4,
    kKeyReset = 5,
    kKeyDifferences = 6,
    kKeyDayView = 7,
    kKeyWeekView = 8,
    kKeyMonthView = 9,
    kKeyPreviousPeriod = 10,
    kKeyNextPeriod = 11,
    kKeyToday = 12,
    kKeyLineDown = 13,
    kKeyLineUp = 14,
    kKeyPageDown = 15,
    kKeyPageUp = 16,
    kKeyListStart = 17,
    kKeyListEnd = 18,
    kKeyOpen = 19,
    kKeyRemove = 20,
    kKeySelectAll = 21,
    kKeyUndo = 22,
    kKeyNextArea = 23,
    kKeyMenu = 24,
    kKeyFocusLeft = 25,
    kKeyFocusRight = 26,
    kKeyFocusUp = 27,
    kKeyFocusDown = 28,
    kKeyFocusFirst = 29,
    kKeyFocusLast = 30,
};

struct KeyBinding {
    int key;     // virtual-key code
    int ctrl;    // 0 Ctrl up, 1 Ctrl down
    int action;  // a KeyAction
    int kinds;   // mask of KindBit values
};

inline constexpr int kAllKinds = 127;

const std::array<KeyBinding, 31>& AreaKeyTable();

// The action of the first entry for this key, Ctrl state and kind bit; -1 when
// no entry matches.
int FindKeyAction(int key, bool ctrl, int kindBit);

}  // namespace korv
