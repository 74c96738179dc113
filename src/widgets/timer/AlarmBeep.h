// The countdown alarm's beep. Tests put a recorder in its place. UI thread.
#pragma once

#include "fw/Seam.h"
#include <functional>

namespace korv {

void AlarmBeep();

// Another beep in place of the system's while in scope. Nests.
class AlarmBeepSeam : public fw::Seam<std::function<void()>, struct AlarmBeepTag> {
public:
    using Seam::Seam;
};

}  // namespace korv
