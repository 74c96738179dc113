// How long a test waits for what has to happen: long enough for a slow or
// loaded machine. A passing test never waits this long; a failing one reports
// after it instead of hanging.
#pragma once

#include <functional>
#include <string>

namespace korvtest {

inline constexpr unsigned kWaitLimitMs = 60000;
// For the few steps that take many seconds under Wine even on a quiet machine
// and show no progress on the way (a crash dump of a whole process).
inline constexpr unsigned kSlowStepLimitMs = 5 * kWaitLimitMs;

// Looks every few milliseconds until done() holds or timeoutMs has passed;
// returns done(). Dispatches no messages: for what other threads and
// processes do (MessagePump.h waits for this thread's windows).
bool WaitUntil(const std::function<bool()>& done, unsigned timeoutMs = kWaitLimitMs);

// For long work that shows how far it has come (a count in a file, say):
// waits until done() holds, and gives up only once progress() has stayed the
// same for stallMs, so that the bound grows with the work and the machine.
bool WaitUntilProgressing(const std::function<bool()>& done, const std::function<std::string()>& progress,
                          unsigned stallMs = kWaitLimitMs);

}  // namespace korvtest
