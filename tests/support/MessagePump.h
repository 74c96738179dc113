// Message pumping for tests that drive real windows on the test thread.
#pragma once

#include "support/Waits.h"

#include <functional>

namespace korvtest {

// Dispatches this thread's messages until done() holds or timeoutMs has
// passed; returns done(). Waits on the message queue, and looks again every
// few milliseconds for what other threads and processes do.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = kWaitLimitMs);

// Dispatches every message that is already queued for this thread.
void PumpPending();

}  // namespace korvtest
