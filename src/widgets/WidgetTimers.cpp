/*
 * Lists the timers, with their periods in milliseconds, that an area's kind starts with; a kind
 * without any gets an empty list. Fixed periods stand as they are, while those from settings are
 * brought into the range a Windows timer accepts.
 */
#include "widgets/WidgetTimers.h"

#include "areahost/AreaMessages.h"

#include <algorithm>
#include <cstdint>

namespace korv {

using namespace area;

namespace {

// Settings come clamped from the configuration; a record made in code may
// still hold any value.
UINT Period(int64_t ms) { return static_cast<UINT>(std::clamp<int64_t>(ms, 1, USER_TIMER_MAXIMUM)); }

// The product is 64-bit because 40000 minutes already exceed an int in milliseconds; Period then
// cuts it to the maximum.
UINT Minutes(int minutes) { return Period(std::max(minutes, 1) * 60000LL); }

}  // namespace

std::vector<WidgetTimer> StartTimersOf(const AreaCfg& a) {
    const std::wstring& kind = a.kind;
    if (kind == L"clock") return {{kTimerClock, 1000}};
    if (kind == L"sysinfo") return {{kTimerSystemInfo, Period(std::max(a.sysIntervalSec, 1) * 1000LL)}};
    if (kind == L"windows") return {{kTimerWindows, 1000}};
    if (kind == L"desktops") return {{kTimerDesktops, 500}};
    if (kind == L"agenda") return {{kTimerAgendaMinute, 30000}, {kTimerAgendaReload, Minutes(a.calMinutes)}};
    if (kind == L"mirror") return {{kTimerMirror, 500}};
    if (kind == L"rss") return {{kTimerFeedFetch, Minutes(a.feedMinutes)}};
    if (kind == L"disks") return {{kTimerDisks, 250}};
    // Below one second the timer is still listed, with period 0; Period would have turned that
    // into 1 ms.
    if (kind == L"html") return {{kTimerWebReload, a.refreshSec < 1 ? 0 : Period(a.refreshSec * 1000LL)}};
    return {};
}

}  // namespace korv
