#include "widgets/timer/AlarmBeep.h"

#include "fw/Win32.h"

namespace korv {

void AlarmBeep() {
    if (const auto& beep = AlarmBeepSeam::Current())
        beep();
    else
        MessageBeep(MB_ICONWARNING);
}

}  // namespace korv
