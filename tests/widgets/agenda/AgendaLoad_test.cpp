/*
 * Drives the agenda's loading from the job's address list and time window to the result that
 * reaches the widget. A load runs on its own thread, leaves its result in the shared
 * AgendaLoadResults() store and posts a message whose lParam is the key to it; the tests pump that
 * message and hand it on. The host's agenda generation tells a current result from a stale one.
 * Zone and clock are replaced, so today is 11 February 2026. Several tests compare the store's
 * outstanding count before and after to show that no result is left behind.
 */
#include "widgets/agenda/AgendaLoad.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/LocalZone.h"
#include "fw/ClockSeam.h"
#include "support/TimeZones.h"
#include "widgets/LoadThreads.h"
#include "widgets/ResultWindow.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/agenda/AgendaWidget.h"
#include "widgets/feeds/CalendarFetch.h"
#include "widgets/feeds/LocalServer.h"
#include "widgets/feeds/Recurrence.h"
#include "core/Texts.h"
#include "fw/Gdiplus.h"
#include "fw/MemoryDc.h"
#include "support/UiLanguage.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using korv::AgendaWidget;

// A calendar of one event on 11 February 2026 (the tests' today), at the hour, with that title.
std::string Calendar(const std::string& title, int hour) {
    // The padding turns hour 9 into 20260211T090000, which is 15 characters and the terminator.
    // With no trailing Z the time is a local one, not UTC.
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "20260211T%02d0000", hour);
    return std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:") + title + "\r\nSUMMARY:" + title +
           "\r\nDTSTART:" + stamp + "\r\nDURATION:PT1H\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The widget is built in each test body and not here, so the seams and the record are in place
// before it can read them.
class AgendaLoad : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on the window.
    // The kind matters: a result that arrives while the record names another kind is dropped.
    void SetUp() override {
        ASSERT_TRUE(window.Hwnd());
        host.window = window.Hwnd();
        host.record.kind = L"agenda";
    }
    // Serving a second body under the same name changes what the same address returns, which the
    // refresh tests use to tell one load from the next.
    std::wstring Serve(const std::wstring& name, const std::string& body) {
        EXPECT_TRUE(server.PutFile(name, body));
        return server.Url(L"/www/" + name);
    }
    // Plays the area's message loop for one message. False means either that none came in time or
    // that the widget did not take it.
    bool Deliver(AgendaWidget& widget) {
        MSG msg{};
        if (!window.Next(msg)) return false;
        return widget.OnAreaMessage(msg.message, msg.wParam, msg.lParam);
    }
    // Keeps the widget's order, so comparing the titles checks the sorting as well.
    std::vector<std::wstring> Titles(const AgendaWidget& widget) const {
        std::vector<std::wstring> titles;
        for (const korv::AgendaEvent& e : widget.Events())
            titles.push_back(e.title);
        return titles;
    }

    const feedtest::LocalServer& server = feedtest::LocalServer::Get();
    widgettest::ResultWindow window{korv::area::kMsgAgendaLoaded};
    widgettest::TestWidgetHost host;
    korv::LocalZoneSeam zone{korvtest::CentralEurope()};
    // 08:30 UTC is 09:30 local time in February.
    fw::ClockSeam clock{nullptr, [] { return korvtest::UtcFileTime(2026, 2, 11, 8, 30, 0); }};
};

// Both ends are whole local days counted from midnight, so the 10 hours in now drop out: the
// window runs from 14 October 2025 to 18 March 2027.
TEST_F(AgendaLoad, TheJobCoversFourHundredDaysAheadAndAHundredTwentyBack) {
    // Four lines give two addresses: blanks around an address are trimmed, the empty line is
    // skipped, and the last line repeats the first in capitals. The first spelling is the one
    // kept.
    host.record.url = L"  webcal://a.example/x.ics \n\nC:\\k.ics\nWEBCAL://A.EXAMPLE/X.ICS";
    const int64_t now = korv::DaysFromCivil(2026, 2, 11) * korv::kMsPerDay + 10 * 3600000LL;
    auto job = korv::MakeAgendaLoadJob(host.record, window.Hwnd(), 4, now);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->addresses, (std::vector<std::wstring>{L"webcal://a.example/x.ics", L"C:\\k.ics"}));
    EXPECT_EQ(job->from, (korv::DaysFromCivil(2026, 2, 11) - 120) * korv::kMsPerDay);
    EXPECT_EQ(job->to, (korv::DaysFromCivil(2026, 2, 11) + 400) * korv::kMsPerDay);
    EXPECT_EQ(job->generation, 4);
    // With no address there is nothing to load, so no job is made.
    host.record.url.clear();
    EXPECT_FALSE(korv::MakeAgendaLoadJob(host.record, window.Hwnd(), 5, now));
}

TEST_F(AgendaLoad, OneOfThreeFailingThenAllFailingKeepTheLastGoodList) {
    const std::wstring a = Serve(L"ag-a.ics", Calendar("Alpha", 9));
    const std::wstring c = Serve(L"ag-c.ics", Calendar("Gamma", 11));
    const std::wstring missing = server.Url(L"/www/ag-missing.ics");
    host.record.url = a + L"\n" + missing + L"\n" + c;
    AgendaWidget widget(host);
    // Another widget's refresh command is left alone, and the load begins only with Start.
    EXPECT_FALSE(widget.OnMenuCommand(korv::area::kCmdNewsRefresh));
    widget.Start();
    EXPECT_TRUE(widget.Loading());
    ASSERT_TRUE(Deliver(widget));
    EXPECT_FALSE(widget.Loading());
    EXPECT_EQ(Titles(widget), (std::vector<std::wstring>{L"Alpha", L"Gamma"}));
    // The source is the position of the address line, not of the calendars that worked: Gamma
    // stands on the third line and keeps 2 although the second failed.
    EXPECT_EQ(widget.Events()[1].source, 2);
    // The error begins with the failed calendar's label. Several failures are joined by "; ", so
    // its absence shows that just one was reported.
    EXPECT_EQ(widget.Error().rfind(korv::CalendarLabel(missing) + L": ", 0), 0u);
    EXPECT_EQ(widget.Error().find(L"; "), std::wstring::npos);
    const std::wstring asOf = widget.AsOf();
    EXPECT_FALSE(asOf.empty());

    // Every calendar fails: the list and its time stay, the error is new.
    host.record.url = missing + L"\n" + server.Url(L"/status?code=500");
    widget.OnMenuCommand(korv::area::kCmdAgendaRefresh);
    ASSERT_TRUE(Deliver(widget));
    EXPECT_EQ(Titles(widget), (std::vector<std::wstring>{L"Alpha", L"Gamma"}));
    EXPECT_EQ(widget.AsOf(), asOf);
    EXPECT_NE(widget.Error().find(L"; "), std::wstring::npos);
}

// F5 and the reload timer give way to a load in flight, while the menu's refresh replaces it. The
// generation count makes the difference visible.
TEST_F(AgendaLoad, F5DuringALoadWaitsAndRefreshNowTwiceTakesOnlyTheSecond) {
    const std::wstring a = Serve(L"ag-f5.ics", Calendar("Erste", 9));
    host.record.url = a;
    AgendaWidget widget(host);
    widget.StartAgendaRefresh();
    // Taken after the load has started, so it is that load's own number. The key and the timer
    // below report themselves handled but must leave it as it is.
    const int generation = host.Generations().agenda;
    EXPECT_TRUE(widget.OnKeyAction(korv::kKeyRefresh));
    EXPECT_TRUE(widget.OnTimer(korv::area::kTimerAgendaReload));
    EXPECT_EQ(host.Generations().agenda, generation);
    ASSERT_TRUE(Deliver(widget));

    widget.OnMenuCommand(korv::area::kCmdAgendaRefresh);
    // The new body is in place before the second refresh, so only that load is sure to read it.
    Serve(L"ag-f5.ics", Calendar("Zweite", 9));
    widget.OnMenuCommand(korv::area::kCmdAgendaRefresh);
    EXPECT_EQ(host.Generations().agenda, generation + 2);
    // The first load is cancelled, or its result comes and is dropped, or it
    // was posted before the second refresh, which dropped it: its message then
    // gives nothing, as the area's handler takes it.
    MSG msg{};
    int taken = 0;
    // The first wait is long because a load must finish. Once the current result has been taken,
    // 500 ms are enough to catch a late message from the other load.
    while (window.Next(msg, taken ? 500 : korvtest::kWaitLimitMs)) {
        auto result = korv::AgendaLoadResults().Take(msg.lParam);
        // Has to be worked out before the result is moved into the widget. A result that was
        // dropped comes back from Take as null, and the widget is handed that null too.
        const bool current = result && result->generation == host.Generations().agenda;
        widget.OnAgendaLoaded(std::move(result));
        if (current) ++taken;
    }
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(Titles(widget), (std::vector<std::wstring>{L"Zweite"}));
}

TEST_F(AgendaLoad, StaleResultsAndAppliedSettingsLeaveNothingOfTheOldLoad) {
    host.record.url = Serve(L"ag-stale.ics", Calendar("Alt", 9));
    AgendaWidget widget(host);
    widget.StartAgendaRefresh();
    MSG msg{};
    ASSERT_TRUE(window.Next(msg));
    auto result = korv::AgendaLoadResults().Take(msg.lParam);
    ASSERT_TRUE(result);
    // The widget takes ownership of what it is given, so the copy lets the same result be offered
    // twice, each time with another reason to refuse it.
    auto copy = std::make_unique<korv::AgendaLoadResult>(*result);
    host.record.kind = L"clock";
    widget.OnAgendaLoaded(std::move(result));
    EXPECT_TRUE(widget.Events().empty());
    host.record.kind = L"agenda";
    // The settings dialog's OK makes the load in flight stale and forgets the list.
    widget.OnSettingsApplied(host.record);
    EXPECT_FALSE(widget.Loading());
    widget.OnAgendaLoaded(std::move(copy));
    EXPECT_TRUE(widget.Events().empty());
    EXPECT_TRUE(widget.AsOf().empty());
    // The message counts as handled even when no result belongs to its lParam; here the value is
    // picked by hand.
    EXPECT_TRUE(widget.OnAreaMessage(korv::area::kMsgAgendaLoaded, 0, 4711));
}

TEST_F(AgendaLoad, ALoaderThatCannotStartLeavesTheAreaIdleWithWhatItShows) {
    host.record.url = Serve(L"ag-refused.ics", Calendar("Bleibt", 9));
    AgendaWidget widget(host);
    widget.StartAgendaRefresh();
    ASSERT_TRUE(Deliver(widget));
    {
        // Thread starts are refused only inside this block, so the later F5 can load again.
        korv::LoadThreadStartSeam refuse([] { return false; });
        widget.OnMenuCommand(korv::area::kCmdAgendaRefresh);
    }
    EXPECT_FALSE(widget.Loading());
    EXPECT_EQ(Titles(widget), (std::vector<std::wstring>{L"Bleibt"}));
    // F5 waits only while a load is running. The refused start must therefore have cleared the
    // loading state, or this key would do nothing.
    widget.OnKeyAction(korv::kKeyRefresh);
    EXPECT_TRUE(widget.Loading());
    EXPECT_TRUE(Deliver(widget));
}

TEST_F(AgendaLoad, AResultForAWindowThatIsGoneIsFreed) {
    host.record.url = Serve(L"ag-gone.ics", Calendar("Weg", 9));
    auto job = korv::MakeAgendaLoadJob(host.record, window.Hwnd(), 1, korv::LocalNowMs());
    ASSERT_TRUE(job);
    window.Destroy();
    const size_t outstanding = korv::AgendaLoadResults().Outstanding();
    // The thread's function is called directly on the test's thread, so it has finished when the
    // count is compared. The job was made while the window still existed, and posting to it now
    // fails.
    korv::AgendaLoaderThread(std::make_unique<korv::AgendaLoadJob>(std::move(*job)), nullptr);
    EXPECT_EQ(korv::AgendaLoadResults().Outstanding(), outstanding);
}

// Forty daily series over the 520 days of the window make 20,800 occurrences, more than the list
// may hold. The cut must not cost the single event of tomorrow.
TEST_F(AgendaLoad, FortyDailySeriesAndOneEventTomorrowShowTheEventAndTheLeftOutLine) {
    korvtest::UiLanguage german(L"de");
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int n = 0; n < 40; ++n) {
        char event[160];
        // The starts lie a quarter of an hour apart, from 06:00 for n = 0 to 15:45 for n = 39, so
        // no two series share a time.
        std::snprintf(event, sizeof(event),
                      "BEGIN:VEVENT\r\nUID:d%d\r\nSUMMARY:Daily %d\r\nDTSTART:20250101T%02d%02d00\r\n"
                      "RRULE:FREQ=DAILY\r\nEND:VEVENT\r\n",
                      n, n, 6 + n / 4, n % 4 * 15);
        ics += event;
    }
    ics +=
        "BEGIN:VEVENT\r\nUID:t\r\nSUMMARY:Tomorrow\r\nDTSTART:20260212T180000\r\nDURATION:PT1H\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    host.record.url = Serve(L"ag-forty.ics", ics);
    host.record.calPeriod = L"day";
    // Tall enough for a day of some forty entries, so tomorrow's event is not lost below the edge.
    host.body = RECT{0, 0, 480, 4000};
    AgendaWidget widget(host);
    widget.StartAgendaRefresh();
    ASSERT_TRUE(Deliver(widget));
    EXPECT_TRUE(widget.LeftOut());
    EXPECT_EQ(widget.Events().size(), korv::kMaxAgendaEvents);
    const std::vector<std::wstring> titles = Titles(widget);
    EXPECT_NE(std::find(titles.begin(), titles.end(), L"Tomorrow"), titles.end());

    // The day view of tomorrow lists it, and the status says that some went.
    widget.OnAgendaViewCommand(korv::area::kAgendaNext);
    // GDI+ has to be running before the widget paints, and this fixture does not start it.
    fw::GdiplusScope gdiplus;
    fw::MemoryDc dc(host.body.right, host.body.bottom);
    widget.Paint(dc.Hdc(), host.body, korv::WidgetColors{RGB(230, 232, 236), RGB(30, 34, 40), RGB(0, 120, 215)});
    const std::vector<std::wstring>& painted = widget.PaintedTexts();
    EXPECT_NE(std::find(painted.begin(), painted.end(), L"Tomorrow"), painted.end());
    const std::wstring leftOut = korv::Tr(488);
    EXPECT_EQ(leftOut, L"Einige Termine ausgelassen");
    // Searched as a part of each text, since the status can hold more than this phrase.
    EXPECT_TRUE(std::any_of(painted.begin(), painted.end(),
                            [&](const std::wstring& t) { return t.find(leftOut) != std::wstring::npos; }));

    // A load that keeps everything says nothing of the kind.
    host.record.url = Serve(L"ag-forty.ics", Calendar("Alone", 9));
    widget.OnMenuCommand(korv::area::kCmdAgendaRefresh);
    ASSERT_TRUE(Deliver(widget));
    EXPECT_FALSE(widget.LeftOut());
    widget.Paint(dc.Hdc(), host.body, korv::WidgetColors{RGB(230, 232, 236), RGB(30, 34, 40), RGB(0, 120, 215)});
    EXPECT_FALSE(std::any_of(widget.PaintedTexts().begin(), widget.PaintedTexts().end(),
                             [&](const std::wstring& t) { return t.find(leftOut) != std::wstring::npos; }));
}

TEST_F(AgendaLoad, AnAreaThatStopsEndsItsLoadInsideALongExpansionWithoutAResult) {
    // Series that count from 1900 walk some 46,000 periods each: seconds of work in all.
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // Each COUNT is larger than the days from 1900 to the window's end, so no series runs out
    // early and the expansion is still busy when the stop comes.
    for (int n = 0; n < 300; ++n)
        ics += "BEGIN:VEVENT\r\nUID:long-" + std::to_string(n) +
               "\r\nSUMMARY:Long\r\nDTSTART:19000101T090000\r\nRRULE:FREQ=DAILY;COUNT=100000\r\nEND:VEVENT\r\n";
    host.record.url = Serve(L"ag-long.ics", ics + "END:VCALENDAR\r\n");
    HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Counted on the loader's thread and read on the test's, hence atomic.
    std::atomic<int> checks{0};
    korv::ExpansionCheckSeam seam([&] {
        // Only the first check holds the loader up. Later ones are just counted, so a loader that
        // missed the cancel would show as a count above 1.
        if (checks++ > 0) return;
        SetEvent(reached);
        WaitForSingleObject(stopped, korvtest::kWaitLimitMs);
    });
    const size_t outstanding = korv::AgendaLoadResults().Outstanding();
    AgendaWidget widget(host);
    widget.StartAgendaRefresh();
    ASSERT_EQ(WaitForSingleObject(reached, korvtest::kWaitLimitMs), WAIT_OBJECT_0);
    // The area's kind changes or its window goes: the widget stops.
    widget.Stop();
    // Released only after Stop, so the cancel is already set when the held check returns.
    SetEvent(stopped);
    // The seam's lambda refers to locals of this test, so the loader must have ended before they
    // and the event handles go.
    EXPECT_TRUE(korvtest::WaitUntil([] { return korv::LoadThreads::Instance().Running() == 0; }));
    // The expansion ended at the check that saw the cancel, and posted nothing.
    EXPECT_EQ(checks.load(), 1);
    MSG msg{};
    // Looking without waiting is enough: the thread has ended, so anything it posted would be in
    // the queue by now.
    EXPECT_FALSE(
        PeekMessageW(&msg, window.Hwnd(), korv::area::kMsgAgendaLoaded, korv::area::kMsgAgendaLoaded, PM_REMOVE));
    EXPECT_EQ(korv::AgendaLoadResults().Outstanding(), outstanding);
    CloseHandle(reached);
    CloseHandle(stopped);
}

// A result is posted by hand and left untaken. Each case then does one thing that makes it stale,
// and the store must let go of it without waiting for its message.
TEST_F(AgendaLoad, ResultsNobodyTakesAreFreedWhenTheGenerationChangesOrTheAreaStops) {
    host.record.url = Serve(L"ag-untaken.ics", Calendar("Liegt", 9));
    struct Case {
        const char* what;
        void (*act)(AgendaWidget& widget, widgettest::TestWidgetHost& host);
        bool loads;  // a load starts, whose own result comes behind
    };
    const Case cases[] = {
        {"stop (kind changed, window going)", [](AgendaWidget& w, widgettest::TestWidgetHost&) { w.Stop(); }, false},
        {"settings applied", [](AgendaWidget& w, widgettest::TestWidgetHost& h) { w.OnSettingsApplied(h.record); },
         false},
        {"new load",
         [](AgendaWidget& w, widgettest::TestWidgetHost&) { w.OnMenuCommand(korv::area::kCmdAgendaRefresh); }, true},
    };
    for (const Case& c : cases) {
        // The host is shared by all cases and its generation carries on, so the count and the
        // generation are read anew in each round.
        AgendaWidget widget(host);
        const size_t outstanding = korv::AgendaLoadResults().Outstanding();
        auto result = std::make_unique<korv::AgendaLoadResult>();
        result->ok = true;
        result->events.resize(1000);
        // Stamped with the present generation, so the result is valid until the case acts.
        result->generation = host.Generations().agenda;
        ASSERT_TRUE(korv::AgendaLoadResults().Post(window.Hwnd(), korv::area::kMsgAgendaLoaded, 0, std::move(result)));
        EXPECT_EQ(korv::AgendaLoadResults().Outstanding(), outstanding + 1) << c.what;
        c.act(widget, host);
        // Its message finds nothing any more.
        MSG msg{};
        // Freeing the result does not pull its message out of the queue. The message still
        // arrives, but its lParam leads to nothing.
        ASSERT_TRUE(window.Next(msg)) << c.what;
        EXPECT_FALSE(korv::AgendaLoadResults().Take(msg.lParam)) << c.what;
        if (c.loads) {
            // Posted whenever the new load's thread gets there; once it is
            // taken, nothing else is held.
            ASSERT_TRUE(window.Next(msg)) << c.what;
            auto fresh = korv::AgendaLoadResults().Take(msg.lParam);
            ASSERT_TRUE(fresh) << c.what;
            EXPECT_EQ(fresh->generation, host.Generations().agenda) << c.what;
        }
        EXPECT_EQ(korv::AgendaLoadResults().Outstanding(), outstanding) << c.what;
        widget.Stop();
        // Empties the queue until two seconds pass without a message, so nothing of this case
        // reaches the next.
        while (window.Next(msg, 2000))
            korv::AgendaLoadResults().Take(msg.lParam);
    }
}

}  // namespace
