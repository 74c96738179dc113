// How long a test waits for what has to happen: long enough for a slow or
// loaded machine. A passing test never waits this long; a failing one reports
// after it instead of hanging.
#pragma once

namespace korvtest {

inline constexpr unsigned kWaitLimitMs = 60000;

}  // namespace korvtest
