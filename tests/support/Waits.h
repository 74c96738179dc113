// How long a test waits for what has to happen: long enough for a slow or
// loaded machine. A passing test never waits this long; a failing one reports
// after it instead of hanging.
#pragma once

#include <functional>

namespace korvtest {

inline constexpr unsigned kWaitLimitMs = 60000;

// Looks every few milliseconds until done() holds or timeoutMs has passed;
// returns done(). Dispatches no messages: for what other threads and
// processes do (MessagePump.h waits for this thread's windows).
bool WaitUntil(const std::function<bool()>& done, unsigned timeoutMs = kWaitLimitMs);

}  // namespace korvtest
