// An agenda area of the running program whose calendars a local HTTP server
// serves: the first load on screen, F5 after the server changed a calendar,
// one calendar failing, then all of them, as the widget and the log tell.
#include "AreaShellFixture.h"

#include "app/MainWnd.h"
#include "area/AreaWnd.h"
#include "core/LocalZone.h"
#include "fw/ClockSeam.h"
#include "support/MessagePump.h"
#include "support/TimeZones.h"
#include "widgets/agenda/AgendaWidget.h"
#include "widgets/feeds/LocalServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::kWaitMs;
using apptest::LogHasPrefix;
using korvtest::PumpUntil;

// Events on 11 February 2026, the test's today, at the hours given.
std::string Calendar(const std::vector<std::pair<std::string, int>>& events) {
    // The title doubles as the UID, so titles must differ within a calendar. {"Team", 10} becomes
    // DTSTART:20260211T100000 lasting one hour; without a trailing Z this is local time, which is
    // why the fixture fixes the zone.
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (const auto& [title, hour] : events) {
        char stamp[32];
        std::snprintf(stamp, sizeof(stamp), "20260211T%02d0000", hour);
        ics += "BEGIN:VEVENT\r\nUID:" + title + "\r\nSUMMARY:" + title + "\r\nDTSTART:" + stamp +
               "\r\nDURATION:PT1H\r\nEND:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

class MainAgenda : public AreaShell {
protected:
    // Both seams are members, so they are in place before a test body calls Start. 08:00 UTC is
    // 09:00 in Central Europe in February, which puts the events from 10 o'clock on still ahead.
    korv::LocalZoneSeam zone{korvtest::CentralEurope()};
    fw::ClockSeam clock{nullptr, [] { return korvtest::UtcFileTime(2026, 2, 11, 8, 0, 0); }};
};

std::vector<std::wstring> Titles(const korv::AgendaWidget& widget) {
    std::vector<std::wstring> titles;
    for (const korv::AgendaEvent& e : widget.Events())
        titles.push_back(e.title);
    return titles;
}

TEST_F(MainAgenda, AnAgendaAreaLoadsItsCalendarsAndKeepsThemWhenTheyFail) {
    const feedtest::LocalServer& server = feedtest::LocalServer::Get();
    ASSERT_TRUE(server.PutFile(L"main-a.ics", Calendar({{"Team", 10}, {"Mittag", 12}})));
    ASSERT_TRUE(server.PutFile(L"main-b.ics", Calendar({{"Sport", 18}})));
    korv::AreaCfg agenda = Area(L"k", 60, 60, 360, 480, L"agenda");
    // The first address is meant to fail, as nothing is expected to listen on port 1; the two
    // others are served. The log names it with https in place of webcal.
    agenda.url =
        L"webcal://127.0.0.1:1/none.ics\n" + server.Url(L"/www/main-a.ics") + L"\n" + server.Url(L"/www/main-b.ics");
    agenda.calPeriod = L"day";
    korv::CMainWnd& w = Start({agenda});
    CAreaWnd* area = w.FindAreaWnd(L"k");
    ASSERT_NE(area, nullptr);
    auto* widget = dynamic_cast<korv::AgendaWidget*>(&area->AreaWidget());
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !widget->Loading(); }, kWaitMs));
    // Events of both calendars arrive in order of time, in spite of the failed one.
    EXPECT_EQ(Titles(*widget), (std::vector<std::wstring>{L"Team", L"Mittag", L"Sport"}));
    EXPECT_TRUE(PumpUntil([&] { return LogHasPrefix(Log(), L"Kalender teilweise nicht ladbar: https://127.0.0.1:1"); },
                          kWaitMs));
    // Paints at once if anything is invalid, so the painted texts are current for the check below.
    UpdateWindow(area->Hwnd());
    const auto& painted = widget->PaintedTexts();
    EXPECT_NE(std::find(painted.begin(), painted.end(), L"Mittag"), painted.end());

    ASSERT_TRUE(server.PutFile(L"main-b.ics", Calendar({{"Sport", 18}, {"Kino", 20}})));
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_F5, 0);
    // Three events were there before, so only the reloaded list with Kino makes four.
    ASSERT_TRUE(PumpUntil([&] { return widget->Events().size() == 4u; }, kWaitMs));

    // The server still answers, but with no calendar data. Together with the dead address all
    // three sources now fail, and the log line loses its "teilweise".
    ASSERT_TRUE(server.PutFile(L"main-a.ics", "<html>nope</html>"));
    ASSERT_TRUE(server.PutFile(L"main-b.ics", "<html>nope</html>"));
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(PumpUntil([&] { return LogHasPrefix(Log(), L"Kalender nicht ladbar: "); }, kWaitMs));
    EXPECT_EQ(widget->Events().size(), 4u) << "the last good list stays";
    EXPECT_NE(widget->Error().find(L"Keine Kalenderdaten"), std::wstring::npos);
}

}  // namespace
