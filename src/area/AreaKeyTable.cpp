/*
 * Turns a key press into an action number by walking a constant table from the top. Each entry
 * carries a mask of area kinds, so one physical key can stand in several entries with different
 * meanings. The caller passes the single bit that KindBit() gives for its area, and the table
 * itself holds no state.
 */
#include "area/AreaKeyTable.h"

#include "fw/Win32.h"

namespace korv {

namespace {

// These values must equal the results of KindBit(). Kinds without a bit of their own get 64 there
// and match only entries with kAllKinds, as 127 is the sum of all seven bits.
constexpr int kItems = 1;
constexpr int kAgenda = 2;
constexpr int kMirror = 4;
constexpr int kStopwatch = 8;
constexpr int kCountdown = 16;
constexpr int kRss = 32;
constexpr int kTimers = kStopwatch | kCountdown;
constexpr int kLists = kAgenda | kMirror | kRss;

// Order matters: Home, End and the arrows mean different things per kind.
constexpr std::array<KeyBinding, 31> kTable{{
    {VK_F1, 0, kKeyHelp, kAllKinds},
    {VK_F2, 0, kKeyRename, kAllKinds},
    {VK_F5, 0, kKeyRefresh, kItems | kLists},
    {VK_SPACE, 0, kKeyStartStop, kMirror | kTimers},
    {'L', 0, kKeyLap, kStopwatch},
    {'R', 0, kKeyReset, kTimers},
    {'I', 0, kKeyDifferences, kMirror},
    {'T', 0, kKeyDayView, kAgenda},
    {'W', 0, kKeyWeekView, kAgenda},
    {'M', 0, kKeyMonthView, kAgenda},
    {VK_LEFT, 0, kKeyPreviousPeriod, kAgenda},
    {VK_RIGHT, 0, kKeyNextPeriod, kAgenda},
    {VK_HOME, 0, kKeyToday, kAgenda},
    {VK_HOME, 0, kKeyListStart, kRss},
    {VK_END, 0, kKeyListEnd, kRss},
    {VK_DOWN, 0, kKeyLineDown, kLists},
    {VK_UP, 0, kKeyLineUp, kLists},
    {VK_NEXT, 0, kKeyPageDown, kLists},
    {VK_PRIOR, 0, kKeyPageUp, kLists},
    {VK_RETURN, 0, kKeyOpen, kItems | kRss},
    {VK_DELETE, 0, kKeyRemove, kItems | kRss},
    {'A', 1, kKeySelectAll, kItems},
    {'Z', 1, kKeyUndo, kAllKinds},
    {VK_F6, 0, kKeyNextArea, kAllKinds},
    {VK_APPS, 0, kKeyMenu, kAllKinds},
    {VK_LEFT, 0, kKeyFocusLeft, kItems},
    {VK_RIGHT, 0, kKeyFocusRight, kItems},
    {VK_UP, 0, kKeyFocusUp, kItems},
    {VK_DOWN, 0, kKeyFocusDown, kItems},
    {VK_HOME, 0, kKeyFocusFirst, kItems},
    {VK_END, 0, kKeyFocusLast, kItems},
}};

}  // namespace

const std::array<KeyBinding, 31>& AreaKeyTable() { return kTable; }

// Home without Ctrl gives kKeyToday for bit 2, kKeyListStart for bit 32 and kKeyFocusFirst for bit
// 1. 'A' without Ctrl matches nothing.
int FindKeyAction(int key, bool ctrl, int kindBit) {
    for (const KeyBinding& b : kTable)
        if (b.key == key && b.ctrl == (ctrl ? 1 : 0) && (b.kinds & kindBit) != 0) return b.action;
    return -1;
}

}  // namespace korv
