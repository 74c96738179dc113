// The actions of an area's keys, as the key table finds them and the area
// window or its widget carries them out.
#pragma once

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

}  // namespace korv
