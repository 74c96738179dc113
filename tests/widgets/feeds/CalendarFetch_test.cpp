#include "widgets/feeds/CalendarFetch.h"

#include "IcsSupport.h"
#include "LocalServer.h"
#include "core/Log.h"
#include "support/TempDir.h"
#include "widgets/feeds/ICalEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using icstest::Local;

std::string Event(const std::string& title, int64_t start, int64_t end, const std::string& uid) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + title + "\r\nDTSTART:" + icstest::Stamp(start) +
           "\r\nDTEND:" + icstest::Stamp(end) + "\r\nEND:VEVENT";
}

const int64_t kFrom = Local(2026, 1, 1);
const int64_t kTo = Local(2026, 3, 1);

TEST(CalendarUrl, SubscriptionSchemesBecomeHttps) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"webcal://cal.example/a.ics", L"https://cal.example/a.ics"},
        {L"WEBCALS://cal.example/a.ics", L"https://cal.example/a.ics"},
        {L"WebCal://Cal.Example/A.ics", L"https://Cal.Example/A.ics"},
        {L"http://cal.example/a.ics", L"http://cal.example/a.ics"},
        {L"C:\\Kalender\\a.ics", L"C:\\Kalender\\a.ics"},
        {L" webcal://x", L" webcal://x"},  // no trimming here
    };
    for (const auto& c : cases)
        EXPECT_EQ(korv::NormalizeCalendarUrl(c.in), c.out) << c.in;
}

TEST(CalendarUrl, LabelsAndLogNamesKeepNoSecrets) {
    const std::wstring forty = L"https://cal.example/" + std::wstring(20, L'a');
    ASSERT_EQ(forty.size(), 40u);
    const struct {
        std::wstring address;
        std::wstring label;
        std::wstring logName;
    } cases[] = {
        {forty, forty, L"https://cal.example"},
        {forty + L"b", forty.substr(0, 37) + L"…", L"https://cal.example"},
        {L"https://anna:geheim@cal.example/p.ics?token=abc#x", L"https://cal.example/p.ics", L"https://cal.example"},
        {L"webcal://anna@cal.example:8443/p.ics", L"webcal://cal.example:8443/p.ics", L"https://cal.example:8443"},
        {L"C:\\Users\\anna\\k.ics", L"C:\\Users\\anna\\k.ics", L"file:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(korv::CalendarLabel(c.address), c.label);
        EXPECT_EQ(korv::CalendarLogName(c.address), c.logName);
    }
}

TEST(CalendarEvents, DuplicatesNeedTheSameStartEndKindAndTitle) {
    auto ev = [](int64_t start, int64_t end, bool allDay, const wchar_t* title, int source) {
        korv::AgendaEvent e;
        e.start = start;
        e.end = end;
        e.allDay = allDay;
        e.title = title;
        e.source = source;
        return e;
    };
    const int64_t t = Local(2026, 2, 2, 10);
    std::vector<korv::AgendaEvent> events = {
        ev(t, t + 3600000, false, L"A", 0), ev(t, t + 3600000, false, L"A", 1), ev(t, t + 7200000, false, L"A", 1),
        ev(t, t + 3600000, false, L"a", 1), ev(t, t + 3600000, true, L"A", 1),  ev(t + 1, t + 3600000, false, L"A", 2),
    };
    korv::SortAgendaEvents(events);
    korv::RemoveDuplicateEvents(events);
    ASSERT_EQ(events.size(), 5u);
    for (const korv::AgendaEvent& e : events) {
        if (e.start == t && e.end == t + 3600000 && !e.allDay && e.title == L"A") {
            EXPECT_EQ(e.source, 0);
        }
    }
}

class CalendarFetch : public ::testing::Test {
protected:
    const feedtest::LocalServer& server = feedtest::LocalServer::Get();
    std::wstring Serve(const std::wstring& name, const std::vector<std::string>& events) {
        EXPECT_TRUE(server.PutFile(name, icstest::Calendar(events)));
        return server.Url(L"/www/" + name);
    }
};

TEST_F(CalendarFetch, OneOfThreeFailingLeavesTheOthersAndOneError) {
    const std::wstring a = Serve(L"cal-a.ics", {Event("Team", Local(2026, 2, 2, 10), Local(2026, 2, 2, 11), "1"),
                                                Event("Zahnarzt", Local(2026, 2, 5, 8), Local(2026, 2, 5, 9), "2")});
    const std::wstring b = server.Url(L"/status?code=404");
    const std::wstring c = Serve(L"cal-c.ics", {Event("Team", Local(2026, 2, 2, 10), Local(2026, 2, 2, 11), "x"),
                                                Event("Team", Local(2026, 2, 2, 10), Local(2026, 2, 2, 12), "y")});
    std::vector<korv::AgendaEvent> events;
    std::wstring error;
    std::wstring logError;
    ASSERT_TRUE(korv::FetchCalendars({a, b, c}, kFrom, kTo, events, &error, &logError));
    // The same event from a and c once, tagged with a; a longer one of c stays.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].title, L"Team");
    EXPECT_EQ(events[0].source, 0);
    EXPECT_EQ(events[1].end, Local(2026, 2, 2, 12));
    EXPECT_EQ(events[1].source, 2);
    EXPECT_EQ(events[2].title, L"Zahnarzt");
    EXPECT_EQ(error.find(L"; "), std::wstring::npos) << "one entry";
    EXPECT_EQ(error.rfind(korv::CalendarLabel(b) + L": ", 0), 0u) << std::string(error.begin(), error.end());
    EXPECT_EQ(logError.rfind(L"http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(logError.find(L"/status"), std::wstring::npos);
}

TEST_F(CalendarFetch, AllFailingGiveEveryFailureAndAPageThatIsNoCalendar) {
    ASSERT_TRUE(server.PutFile(L"not-a-calendar.ics", "<html>nope</html>"));
    const std::wstring page = server.Url(L"/www/not-a-calendar.ics");
    const std::wstring missing = server.Url(L"/www/missing.ics");
    std::vector<korv::AgendaEvent> events(1);
    std::wstring error;
    EXPECT_FALSE(korv::FetchCalendars({page, missing}, kFrom, kTo, events, &error));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(error.find(korv::CalendarLabel(page) + L": Keine Kalenderdaten; " + korv::CalendarLabel(missing) + L": "),
              0u)
        << std::string(error.begin(), error.end());
}

TEST_F(CalendarFetch, ACancelledLoadReadsNothingMore) {
    const std::wstring a = Serve(L"cal-cancel.ics", {Event("X", Local(2026, 2, 2, 10), Local(2026, 2, 2, 11), "1")});
    korv::HttpCancel cancel;
    cancel.Cancel();
    korv::CalendarFetchOptions options;
    options.cancel = &cancel;
    std::vector<korv::AgendaEvent> events;
    std::wstring error;
    EXPECT_FALSE(korv::FetchCalendars({a, a}, kFrom, kTo, events, &error, nullptr, options));
    EXPECT_TRUE(events.empty());
}

TEST_F(CalendarFetch, UnknownZonesAreLoggedOncePerCalendarAndZone) {
    korvtest::TempDir dir;
    korv::Log::Init(dir / L"app.log", korv::Log::kInfo, 1 << 20);
    auto zoned = [](const std::string& uid, const std::string& tzid) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:Z" + uid + "\r\nDTSTART;TZID=" + tzid +
               ":20260202T100000\r\nEND:VEVENT";
    };
    const std::wstring a = Serve(L"cal-zones-a.ics", {zoned("1", "Atlantis/Capital"), zoned("2", "Atlantis/Capital"),
                                                      zoned("3", "Lemuria"), zoned("4", "Europe/Berlin")});
    const std::wstring b = Serve(L"cal-zones-b.ics", {zoned("5", "Atlantis/Capital")});
    std::vector<korv::AgendaEvent> events;
    ASSERT_TRUE(korv::FetchCalendars({a, b}, kFrom, kTo, events, nullptr));
    EXPECT_EQ(events.size(), 5u);
    const std::string log = korvtest::ReadBytes(dir / L"app.log");
    auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Zeitzone unbekannt, als Ortszeit gelesen: Atlantis/Capital"), 2u) << log;
    EXPECT_EQ(count("Zeitzone unbekannt, als Ortszeit gelesen: Lemuria"), 1u) << log;
    EXPECT_EQ(count("Zeitzone unbekannt"), 3u) << log;
    korv::Log::Init(L"", korv::Log::kOff, 0);
}

TEST_F(CalendarFetch, TheMergedListKeepsTheOccurrencesNearestToNow) {
    // Two calendars of 12,000 hourly occurrences each, one before now and one after.
    auto hourly = [](const std::string& uid, const std::string& start) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\nDTSTART:" + start +
               "\r\nRRULE:FREQ=DAILY;COUNT=500\r\nEND:VEVENT";
    };
    std::vector<std::string> before, after;
    for (int h = 0; h < 24; ++h) {
        char stamp[32];
        std::snprintf(stamp, sizeof(stamp), "T%02d0000", h);
        before.push_back(hourly("b" + std::to_string(h), "20240101" + std::string(stamp)));
        after.push_back(hourly("a" + std::to_string(h), "20250515" + std::string(stamp)));
    }
    const std::wstring a = Serve(L"cal-near-a.ics", before);
    const std::wstring b = Serve(L"cal-near-b.ics", after);
    korv::CalendarFetchOptions options;
    options.ical.utcToLocal = icstest::InUtc();
    options.ical.now = Local(2025, 5, 15);
    bool leftOut = false;
    options.leftOut = &leftOut;
    std::vector<korv::AgendaEvent> events;
    ASSERT_TRUE(korv::FetchCalendars({a, b}, Local(2023, 1, 1), Local(2027, 1, 1), events, nullptr, nullptr, options));
    ASSERT_EQ(events.size(), korv::kMaxAgendaEvents);
    EXPECT_TRUE(leftOut);
    // Each side keeps 10,000: the last days of the one and the first of the other.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const korv::AgendaEvent& e) { return e.source == 1; }),
              10000);
    EXPECT_EQ(icstest::Stamp(events.back().start), "20260705T150000");
    EXPECT_TRUE(std::is_sorted(events.begin(), events.end(), korv::AgendaOrderLess));
}

}  // namespace
