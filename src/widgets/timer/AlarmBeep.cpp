/*
 * Sounds the alarm through a replaceable function, with the system's warning sound when none is
 * set.
 */
#include "widgets/timer/AlarmBeep.h"

#include "fw/Win32.h"

#include <utility>

namespace korv {

namespace {

std::function<void()>& Beep() {
    static std::function<void()> beep;
    return beep;
}

}  // namespace

void AlarmBeep() {
    if (Beep())
        Beep()();
    else
        MessageBeep(MB_ICONWARNING);
}

// The previous beep is kept for the destructor, so nested scopes must end in reverse order.
AlarmBeepSeam::AlarmBeepSeam(std::function<void()> beep) : m_previous(std::exchange(Beep(), std::move(beep))) {}

AlarmBeepSeam::~AlarmBeepSeam() { Beep() = std::move(m_previous); }

}  // namespace korv
