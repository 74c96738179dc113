// The keys of an area window as one table: key, Ctrl state and the kinds it
// applies to select an action. The first matching entry wins; Shift and Alt
// take no part in the match.
#pragma once

#include "areahost/AreaKeyActions.h"

#include <array>

namespace korv {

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
