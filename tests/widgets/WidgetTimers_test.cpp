// The timers a widget's start arms, by kind and settings.
#include "widgets/WidgetTimers.h"

#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace korv::area;

struct Expected {
    UINT_PTR id;
    UINT ms;
};

// Each row starts from a default record, changes at most one setting and compares ids and periods
// in order, so a change in the order of the agenda's two timers fails here too.
TEST(StartTimersOf, ByKindWithPeriodsFromTheSettings) {
    struct Case {
        const wchar_t* kind;
        std::function<void(korv::AreaCfg&)> set;
        std::vector<Expected> timers;
    };
    // Rows with this setter also fix the record's defaults, such as 15 minutes for the agenda's
    // reload.
    const auto none = [](korv::AreaCfg&) {};
    // Seconds count 1000 ms and minutes 60000 ms. An interval of 0 becomes one unit for sysinfo
    // (1000) and the agenda's reload (60000), but html keeps its timer in the list with a period
    // of 0, also for -4. In the last html row 2000000000 s would be 2000000000000 ms, more than 32
    // bits hold, so the result is the system's maximum.
    const Case cases[] = {
        {L"clock", none, {{kTimerClock, 1000}}},
        {L"sysinfo", none, {{kTimerSystemInfo, 1000}}},
        {L"sysinfo", [](korv::AreaCfg& a) { a.sysIntervalSec = 5; }, {{kTimerSystemInfo, 5000}}},
        {L"sysinfo", [](korv::AreaCfg& a) { a.sysIntervalSec = 0; }, {{kTimerSystemInfo, 1000}}},
        {L"windows", none, {{kTimerWindows, 1000}}},
        {L"desktops", none, {{kTimerDesktops, 500}}},
        {L"agenda", none, {{kTimerAgendaMinute, 30000}, {kTimerAgendaReload, 15 * 60000}}},
        {L"agenda",
         [](korv::AreaCfg& a) { a.calMinutes = 0; },
         {{kTimerAgendaMinute, 30000}, {kTimerAgendaReload, 60000}}},
        {L"mirror", none, {{kTimerMirror, 500}}},
        {L"rss", [](korv::AreaCfg& a) { a.feedMinutes = 90; }, {{kTimerFeedFetch, 90 * 60000}}},
        {L"disks", none, {{kTimerDisks, 250}}},
        {L"html", none, {{kTimerWebReload, 0}}},
        {L"html", [](korv::AreaCfg& a) { a.refreshSec = 30; }, {{kTimerWebReload, 30000}}},
        {L"html", [](korv::AreaCfg& a) { a.refreshSec = -4; }, {{kTimerWebReload, 0}}},
        // Unclamped records: the period stays within what a timer takes.
        {L"html", [](korv::AreaCfg& a) { a.refreshSec = 2000000000; }, {{kTimerWebReload, USER_TIMER_MAXIMUM}}},
        {L"rss", [](korv::AreaCfg& a) { a.feedMinutes = 2000000000; }, {{kTimerFeedFetch, USER_TIMER_MAXIMUM}}},
        {L"items", none, {}},
        {L"snippets", none, {}},
        {L"notes", none, {}},
        {L"stopwatch", none, {}},
        {L"countdown", none, {}},
    };
    for (const Case& c : cases) {
        korv::AreaCfg area;
        area.kind = c.kind;
        c.set(area);
        const std::vector<korv::WidgetTimer> timers = korv::StartTimersOf(area);
        // The sizes must match before the loop indexes both lists; a mismatch ends the test and
        // leaves the later rows unchecked.
        ASSERT_EQ(timers.size(), c.timers.size()) << korv::WideToUtf8(c.kind);
        for (size_t i = 0; i < timers.size(); ++i) {
            EXPECT_EQ(timers[i].id, c.timers[i].id) << korv::WideToUtf8(c.kind);
            EXPECT_EQ(timers[i].ms, c.timers[i].ms) << korv::WideToUtf8(c.kind);
        }
    }
}

}  // namespace
