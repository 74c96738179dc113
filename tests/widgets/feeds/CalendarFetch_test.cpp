#include "widgets/feeds/CalendarFetch.h"

#include "IcsSupport.h"
#include "LocalServer.h"

#include <gtest/gtest.h>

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

}  // namespace
