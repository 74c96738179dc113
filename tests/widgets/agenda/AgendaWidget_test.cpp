/*
 * Checks what the agenda widget paints and how it answers clicks, keys, menu commands, timers and
 * accessibility calls. Results are built by hand and given straight to OnAgendaLoaded, so no
 * thread or server takes part. A paint is the hinge of most tests: it refreshes the layout, the
 * hit areas, the painted texts and the host's buttons, and the checks and clicks then read those.
 * A test that changes the view, the size or the events must therefore paint again before it looks.
 * Clock, zone, date format and language are pinned, with now at 10:00 on 11 February 2026.
 */
#include "widgets/agenda/AgendaWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/LocalZone.h"
#include "core/PaintHelpers.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/FormatText.h"
#include "fw/Gdiplus.h"
#include "fw/MemoryDc.h"
#include "support/Pixels.h"
#include "support/TimeZones.h"
#include "support/UiLanguage.h"
#include "widgets/WidgetFormat.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/agenda/AgendaFormat.h"
#include "widgets/feeds/ICalParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

using korv::AgendaHitArea;
using korv::AgendaWidget;

constexpr COLORREF kText = RGB(230, 232, 236);
constexpr COLORREF kBase = RGB(30, 34, 40);
constexpr COLORREF kAccent = RGB(0, 120, 215);

// Local milliseconds in the form that AgendaEvent uses: whole days from DaysFromCivil plus the
// time of day. Nothing is converted between zones here.
int64_t At(int y, int m, int d, int hour, int minute = 0) {
    return korv::DaysFromCivil(y, m, d) * korv::kMsPerDay + (hour * 60 + minute) * 60000LL;
}
int64_t DayOf(int y, int m, int d) { return korv::DaysFromCivil(y, m, d); }

// With no link the event has nothing to open, and source 0 makes it belong to the first address
// line.
korv::AgendaEvent Event(int64_t start, int64_t end, const wchar_t* title, const wchar_t* link = L"", int source = 0) {
    korv::AgendaEvent e;
    e.start = start;
    e.end = end;
    e.title = title;
    e.link = link;
    e.source = source;
    return e;
}

// The widget is declared last, so it is built after the host and seams it works with and destroyed
// before them.
class Agenda : public ::testing::Test {
protected:
    // The widget gets the host before the record is filled in, so what is set here, and what tests
    // change later, must be read by it when needed and not at construction.
    Agenda() : widget(host) {
        korv::SetUiLanguage(L"de");
        host.record.kind = L"agenda";
        host.record.url = L"http://cal.example/a.ics";
        host.record.calPeriod = L"week";
        host.body = RECT{0, 0, 360, 520};
        SetNow(At(2026, 2, 11, 10));
    }
    // Local time in Central Europe, winter: UTC + 1 h.
    void SetNow(int64_t local) {
        const int64_t utc = local - 3600000;
        // Floor division keeps ms between 0 and one day even for a time before the epoch.
        const int64_t day = korv::FloorDiv(utc, korv::kMsPerDay);
        const int64_t ms = utc - day * korv::kMsPerDay;
        int y = 0, m = 0, d = 0;
        korv::CivilFromDays(day, y, m, d);
        const uint64_t ft =
            korvtest::UtcFileTime(static_cast<WORD>(y), static_cast<WORD>(m), static_cast<WORD>(d),
                                  static_cast<WORD>(ms / 3600000), static_cast<WORD>(ms / 60000 % 60), 0);
        // The old seam has to go before the new one is made. Assignment alone would build the new
        // seam first and destroy the old one after it, so the two would overlap.
        clock.reset();
        clock = std::make_unique<fw::ClockSeam>(nullptr, [ft] { return ft; });
    }
    // Stands in for a finished load. The events may come in any order, since they are sorted here
    // before the widget sees them.
    void Load(std::vector<korv::AgendaEvent> events, const std::wstring& error = L"") {
        auto result = std::make_unique<korv::AgendaLoadResult>();
        result->ok = true;
        result->events = std::move(events);
        korv::SortAgendaEvents(result->events);
        result->error = error;
        // A result with another generation would be dropped as stale, and the test would then
        // paint the old list.
        result->generation = host.Generations().agenda;
        widget.OnAgendaLoaded(std::move(result));
    }
    // Returns the bitmap for tests that look at pixels; others call it only to refresh the
    // widget's layout and hit areas.
    std::unique_ptr<fw::MemoryDc> PaintNow() {
        auto dc = std::make_unique<fw::MemoryDc>(host.body.right, host.body.bottom);
        // The same colour as kBase, 30, 34, 40, written as red, green, blue in hex.
        korv::FillBuffer(*dc, 0x1E2228);
        widget.Paint(dc->Hdc(), host.body, korv::WidgetColors{kText, kBase, kAccent});
        // GDI may batch its drawing, so it is flushed before the pixels are read straight from
        // memory.
        GdiFlush();
        return dc;
    }
    // Compares whole texts, so a piece of a longer line does not count as painted.
    bool Painted(const std::wstring& text) const {
        const auto& texts = widget.PaintedTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    bool HasButton(int command) const {
        return std::any_of(host.ownButtons.begin(), host.ownButtons.end(),
                           [command](const auto& b) { return b.command == command; });
    }
    // Gives the first match in hit order, or -1. A negative day means that the day does not
    // matter.
    int HitOfKind(int kind, int64_t day = -1) const {
        const auto& hits = widget.Hits();
        for (size_t i = 0; i < hits.size(); ++i)
            if (hits[i].kind == kind && (day < 0 || hits[i].day == day)) return static_cast<int>(i);
        return -1;
    }
    // Presses and releases at the middle of the area. The index must be a valid one from the last
    // paint: the -1 of HitOfKind would reach outside the list.
    void Click(int hit) {
        const RECT r = widget.Hits()[static_cast<size_t>(hit)].rect;
        const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        widget.OnMouse(WM_LBUTTONDOWN, p, 0);
        widget.OnMouse(WM_LBUTTONUP, p, 0);
    }

    fw::GdiplusScope gdiplus;
    korv::LocalZoneSeam zone{korvtest::CentralEurope()};
    korv::DateFormatSeam locale{L"de-DE"};
    std::unique_ptr<fw::ClockSeam> clock;
    widgettest::TestWidgetHost host;
    AgendaWidget widget;
};

// The event is cut at midnight into 22:00 to 24:00 and 00:00 to 02:00, and each part says which
// day of two it is. The end of the first part is written as 24:00, not as the next day's midnight.
TEST_F(Agenda, ANightEventShowsOnBothDaysWithItsDayOfTwo) {
    Load({Event(At(2026, 2, 12, 22), At(2026, 2, 13, 2), L"Nachtschicht")});
    PaintNow();
    const std::wstring first =
        korv::FormatAgendaTime(At(2026, 2, 12, 22)) + L" – 24:00 · " + fw::FormatText(korv::Tr(260), {1, 2});
    const std::wstring second = korv::FormatAgendaTime(At(2026, 2, 13, 0)) + L" – " +
                                korv::FormatAgendaTime(At(2026, 2, 13, 2)) + L" · " +
                                fw::FormatText(korv::Tr(260), {2, 2});
    EXPECT_TRUE(Painted(first)) << std::string(first.begin(), first.end());
    EXPECT_TRUE(Painted(second));
    EXPECT_TRUE(Painted(L"Nachtschicht"));
    // The second part's hit area carries the day it is listed under, not the day on which the
    // event starts.
    EXPECT_NE(HitOfKind(AgendaHitArea::kEvent, DayOf(2026, 2, 13)), -1);
}

TEST_F(Agenda, TheJoinPillShowsFromFifteenMinutesBeforeAndWhileRunning) {
    // The event lasts one hour. At -20 it began at 09:40 and still runs; at -61 it ended at 09:59,
    // one minute ago. 15 minutes ahead is the first minute that counts, 16 is too early.
    const struct {
        int minutesAhead;
        bool join;
    } cases[] = {{16, false}, {15, true}, {1, true}, {0, true}, {-20, true}, {-61, false}};
    for (const auto& c : cases) {
        const int64_t start = At(2026, 2, 11, 10) + c.minutesAhead * 60000LL;
        Load({Event(start, start + 3600000, L"Call", L"https://meet.example/r/1")});
        PaintNow();
        EXPECT_EQ(Painted(korv::Tr(261)), c.join) << c.minutesAhead;
        // A linked event shows either the pill or the plain arrow, not both.
        EXPECT_EQ(Painted(L"↗"), !c.join) << c.minutesAhead;
    }
}

TEST_F(Agenda, AMonthShowsTodayOnAnAccentCircleAndItsEventDays) {
    host.record.calPeriod = L"month";
    Load({Event(At(2026, 2, 3, 9), At(2026, 2, 3, 10), L"A"), Event(At(2026, 2, 20, 9), At(2026, 2, 20, 10), L"B"),
          Event(At(2026, 2, 25, 9), At(2026, 2, 25, 10), L"C")});
    auto dc = PaintNow();
    // The four blocks are 3, 11, 20 and 25 February: days without events are left out, except
    // today.
    ASSERT_EQ(widget.Layout().blocks.size(), 4u);
    EXPECT_TRUE(Painted(korv::Tr(167))) << "today without events";
    EXPECT_TRUE(Painted(korv::FormatAgendaDate(DayOf(2026, 2, 1), L"MMMM")));
    const int today = HitOfKind(AgendaHitArea::kDayLabel, DayOf(2026, 2, 11));
    ASSERT_GE(today, 0);
    // The top of the circle behind the day number, above the digits.
    const RECT label = widget.Hits()[static_cast<size_t>(today)].rect;
    const int cx = (label.left + label.right) / 2;
    int y = label.top;
    // The expected colour goes through the same readability step, because the accent may be
    // shifted to stand out from the base.
    const uint32_t accent = korvtest::Rgb(korv::PickReadableColor(kAccent, kBase, kText, 3));
    bool found = false;
    // Walks down the middle column and stops at the first accent pixel, which does not depend on
    // the circle's exact size.
    for (; y < label.bottom && !found; ++y)
        found = korvtest::RgbAt(*dc, cx, y) == accent;
    EXPECT_TRUE(found) << "an accent pixel on the label's middle line";
    // Other days' numbers have no circle.
    const RECT other = widget.Hits()[static_cast<size_t>(HitOfKind(AgendaHitArea::kDayLabel, DayOf(2026, 2, 3)))].rect;
    int accentPixels = 0;
    for (int yy = other.top; yy < other.bottom; ++yy)
        accentPixels += korvtest::RgbAt(*dc, (other.left + other.right) / 2, yy) == accent ? 1 : 0;
    EXPECT_EQ(accentPixels, 0);
}

TEST_F(Agenda, CalendarColoursGoByTheAddressLine) {
    const struct {
        // The first address takes the accent and the next six have colours of their own. Source 7
        // starts over with the colour of source 1.
        int source;
        COLORREF color;
    } cases[] = {
        {0, kAccent}, {1, RGB(76, 175, 125)}, {2, RGB(232, 162, 59)}, {6, RGB(224, 122, 79)}, {7, RGB(76, 175, 125)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korv::CalendarColor(c.source, kAccent, kBase, kText), c.color) << c.source;
    // On a light base a pale colour is darkened towards the text until it reads.
    const COLORREF pale = korv::CalendarColor(2, kAccent, RGB(250, 250, 250), RGB(20, 20, 20));
    EXPECT_NE(pale, RGB(232, 162, 59));
    EXPECT_EQ(pale, korv::PickReadableColor(RGB(232, 162, 59), RGB(250, 250, 250), RGB(20, 20, 20), 2.2));

    // An all-day entry of the second calendar is filled with a quarter of its colour.
    korv::AgendaEvent holiday;
    holiday.start = DayOf(2026, 2, 12) * korv::kMsPerDay;
    // The end is exclusive: midnight of the next day makes this an entry of one day.
    holiday.end = holiday.start + korv::kMsPerDay;
    holiday.allDay = true;
    holiday.title = L"Frei";
    holiday.source = 1;
    Load({holiday});
    auto dc = PaintNow();
    const int hit = HitOfKind(AgendaHitArea::kEvent);
    ASSERT_GE(hit, 0);
    const RECT r = widget.Hits()[static_cast<size_t>(hit)].rect;
    // Sampled near the right edge, clear of the short title, so the pixel shows the fill and not
    // text.
    EXPECT_EQ(korvtest::RgbAt(*dc, r.right - 4, (r.top + r.bottom) / 2),
              korvtest::Rgb(korv::BlendColor(kBase, RGB(76, 175, 125), 24)));
}

TEST_F(Agenda, NarrowAndShortAreasDropTodayAndTheSwitcher) {
    // Each limit is tested on both sides. Today needs a content width of 200 px, which a body of
    // 218 gives and 217 does not; the switcher needs a height of 150 px, which 162 gives and 161
    // does not.
    const struct {
        RECT body;
        bool today, switcher;
    } cases[] = {
        {{0, 0, 360, 520}, true, true}, {{0, 0, 217, 520}, false, true},  // content 199 px wide
        {{0, 0, 218, 520}, true, true}, {{0, 0, 360, 161}, true, false},  // content 149 px high
        {{0, 0, 360, 162}, true, true},
    };
    Load({});
    widget.OnAgendaViewCommand(korv::area::kAgendaNext);  // "Today" is a button only away from today
    for (const auto& c : cases) {
        host.body = c.body;
        PaintNow();
        EXPECT_EQ(HasButton(korv::area::kAgendaToday), c.today) << c.body.right << "x" << c.body.bottom;
        // The day button stands for the whole switcher.
        EXPECT_EQ(HasButton(korv::area::kAgendaDay), c.switcher) << c.body.right << "x" << c.body.bottom;
        EXPECT_TRUE(HasButton(korv::area::kAgendaPrevious));
        EXPECT_TRUE(HasButton(korv::area::kAgendaNext));
    }
}

// While the present period shows, Today is still painted as text but is no button, and the menu is
// told the same through its facts.
TEST_F(Agenda, TodayIsInertWhileThePresentPeriodShows) {
    Load({});
    PaintNow();
    EXPECT_FALSE(HasButton(korv::area::kAgendaToday));
    EXPECT_TRUE(Painted(korv::Tr(164)));
    korv::WidgetMenuFacts facts;
    widget.FillMenuFacts(facts, POINT{});
    EXPECT_TRUE(facts.agendaShowsToday);
    widget.OnButton(korv::area::kAgendaNext);
    PaintNow();
    EXPECT_TRUE(HasButton(korv::area::kAgendaToday));
    // The same facts object is filled again, so the widget has to write false over the earlier
    // true.
    widget.FillMenuFacts(facts, POINT{});
    EXPECT_FALSE(facts.agendaShowsToday);
}

TEST_F(Agenda, ADayLabelClickOpensThatDayAndScrollsToNow) {
    host.record.calPeriod = L"month";
    Load({Event(At(2026, 2, 11, 9), At(2026, 2, 11, 9, 30), L"A"),
          Event(At(2026, 2, 13, 9), At(2026, 2, 13, 10), L"B")});
    PaintNow();
    const int changes = host.changes;
    Click(HitOfKind(AgendaHitArea::kDayLabel, DayOf(2026, 2, 13)));
    EXPECT_EQ(host.record.calPeriod, L"day");
    // The offset counts periods from today: from the 11th to the 13th is 2 in the day view.
    EXPECT_EQ(widget.Offset(), 2);
    // One click changes both period and offset but reports a single change to the host.
    EXPECT_EQ(host.changes, changes + 1);
    PaintNow();
    EXPECT_TRUE(Painted(L"B"));
    EXPECT_FALSE(Painted(L"A"));

    // Today's label: the day view of today scrolls to the first entry still to come.
    std::vector<korv::AgendaEvent> events;
    // Half-hour events at each full hour, more than fit the 300 px set below, so the view has to
    // scroll.
    for (int hour = 0; hour < 24; ++hour)
        events.push_back(Event(At(2026, 2, 11, hour), At(2026, 2, 11, hour, 30), L"Stunde"));
    Load(events);
    host.body.bottom = 300;
    widget.OnAgendaViewCommand(korv::area::kAgendaMonth);
    PaintNow();
    Click(HitOfKind(AgendaHitArea::kDayLabel, DayOf(2026, 2, 11)));
    EXPECT_EQ(widget.Offset(), 0);
    EXPECT_EQ(host.record.calPeriod, L"day");
    // The scroll position is read only after this paint, since the new day's layout is needed to
    // place it.
    PaintNow();
    const korv::AgendaBlock& block = widget.Layout().blocks.at(0);
    // Finds the entry the widget should scroll to. The 09:00 event ended at 09:30 and is passed
    // over; the 10:00 event runs until 10:30 and is the one expected.
    const auto next = std::find_if(block.entries.begin(), block.entries.end(), [this](const korv::AgendaEntry& e) {
        return e.kind == korv::AgendaEntryKind::NowLine ||
               (e.kind == korv::AgendaEntryKind::Timed && widget.Events()[e.event].end > At(2026, 2, 11, 10));
    });
    ASSERT_NE(next, block.entries.end());
    EXPECT_EQ(widget.Events()[next->event].start, At(2026, 2, 11, 10)) << "the running hour";
    EXPECT_GT(widget.Scroll(), 0);
    // Four pixels stay free above the entry, unless the end of the list stops the scroll earlier.
    EXPECT_EQ(widget.Scroll(), std::min(widget.MaxScroll(), block.top + next->top - 4));
}

TEST_F(Agenda, AnEventClickOpensOnlyWebLinks) {
    Load({Event(At(2026, 2, 12, 9), At(2026, 2, 12, 10), L"Web", L"https://cal.example/e/1"),
          Event(At(2026, 2, 12, 11), At(2026, 2, 12, 12), L"Datei", L"file:///C:/Windows/notepad.exe")});
    PaintNow();
    std::vector<std::wstring> opened;
    // Takes the place of the shell, so nothing is opened. Returning true tells the widget that the
    // request succeeded.
    korv::ShellOpenSeam seam([&](const korv::ShellOpenRequest& r) {
        opened.push_back(r.verb + L" " + r.path);
        return true;
    });
    // Both events are clicked, yet only the https link may lead to a request; the file link is
    // ignored.
    for (size_t i = 0; i < widget.Hits().size(); ++i)
        if (widget.Hits()[i].kind == AgendaHitArea::kEvent) Click(static_cast<int>(i));
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"open https://cal.example/e/1"}));
    // The first event area is the 09:00 one, whose tooltip names only the host of its link.
    const auto& tip = widget.Hits()[static_cast<size_t>(HitOfKind(AgendaHitArea::kEvent))].tooltip;
    EXPECT_NE(tip.find(fw::FormatText(korv::Tr(264), {L"cal.example"})), std::wstring::npos);
}

TEST_F(Agenda, KeysAndViewCommandsSetThePeriodAndTheOffset) {
    // The rows build on one another: each starts from the state the row before left. Moving
    // through periods only shifts the offset and is not saved, while choosing a view sets the
    // offset back to 0 and saves the period.
    const struct {
        int action;
        const wchar_t* period;
        int offset;
        bool saved;
    } keys[] = {
        {korv::kKeyNextPeriod, L"week", 1, false},      {korv::kKeyNextPeriod, L"week", 2, false},
        {korv::kKeyPreviousPeriod, L"week", 1, false},  {korv::kKeyToday, L"week", 0, false},
        {korv::kKeyPreviousPeriod, L"week", -1, false}, {korv::kKeyDayView, L"day", 0, true},
        {korv::kKeyMonthView, L"month", 0, true},       {korv::kKeyWeekView, L"week", 0, true},
    };
    for (const auto& k : keys) {
        const int changes = host.changes;
        EXPECT_TRUE(widget.OnKeyAction(k.action));
        EXPECT_EQ(host.record.calPeriod, k.period) << k.action;
        EXPECT_EQ(widget.Offset(), k.offset) << k.action;
        EXPECT_EQ(host.changes, changes + (k.saved ? 1 : 0)) << k.action;
    }
    const struct {
        UINT id;
        const wchar_t* period;
    } menu[] = {{korv::area::kCmdAgendaDay, L"day"},
                {korv::area::kCmdAgendaMonth, L"month"},
                {korv::area::kCmdAgendaWeek, L"week"}};
    for (const auto& m : menu) {
        EXPECT_TRUE(widget.OnMenuCommand(m.id));
        EXPECT_EQ(host.record.calPeriod, m.period);
    }
    widget.OnAgendaViewCommand(korv::area::kAgendaNext);
    EXPECT_TRUE(widget.OnMenuCommand(korv::area::kCmdAgendaToday));
    EXPECT_EQ(widget.Offset(), 0);
    // Unknown commands change nothing.
    host.invalidated.clear();
    widget.OnAgendaViewCommand(9);
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_FALSE(widget.OnMenuCommand(korv::area::kCmdNewsRefresh));
}

TEST_F(Agenda, ScrollingByWheelAndKeysStaysInsideTheList) {
    host.record.calPeriod = L"month";
    std::vector<korv::AgendaEvent> events;
    for (int day = 1; day <= 28; ++day)
        events.push_back(Event(At(2026, 2, day, 9), At(2026, 2, day, 10), L"Tag"));
    Load(events);
    widget.OnKeyAction(korv::kKeyToday);
    PaintNow();
    ASSERT_GT(widget.MaxScroll(), 200);
    const int start = widget.Scroll();
    // Line and page steps come in pairs that cancel out: 36 + 120 - 36 - 120 = 0. The list is back
    // at its start only if no step was cut short at an end.
    const struct {
        int action;
        int delta;
    } steps[] = {
        {korv::kKeyLineDown, 36}, {korv::kKeyPageDown, 120}, {korv::kKeyLineUp, -36}, {korv::kKeyPageUp, -120}};
    for (const auto& s : steps) {
        const int before = widget.Scroll();
        widget.OnKeyAction(s.action);
        EXPECT_EQ(widget.Scroll(), std::clamp(before + s.delta, 0, widget.MaxScroll())) << s.action;
    }
    EXPECT_EQ(widget.Scroll(), start);
    // Far more turns than the list needs, so the position must stop at the maximum. The single
    // large turn back must stop at 0 in the same way.
    for (int i = 0; i < 100; ++i)
        widget.OnWheel(-WHEEL_DELTA, POINT{});
    EXPECT_EQ(widget.Scroll(), widget.MaxScroll());
    widget.OnWheel(WHEEL_DELTA * 100, POINT{});
    EXPECT_EQ(widget.Scroll(), 0);
}

TEST_F(Agenda, AFailedFirstLoadShowsItsErrorButNoDays) {
    // Made by hand because Load sets ok, and this result must stay a failure. There is no earlier
    // list to fall back on, so saying that a day has no events would be wrong.
    auto result = std::make_unique<korv::AgendaLoadResult>();
    result->error = L"cal.example/a.ics: HTTP 500";
    result->generation = host.Generations().agenda;
    widget.OnAgendaLoaded(std::move(result));
    PaintNow();
    EXPECT_TRUE(widget.Layout().blocks.empty());
    EXPECT_FALSE(Painted(korv::Tr(167)));
    EXPECT_NE(HitOfKind(AgendaHitArea::kErrorLine), -1);
}

TEST_F(Agenda, StatusAndErrorLineFollowTheLoad) {
    widget.OnAgendaViewCommand(korv::area::kAgendaDay);
    // The event ended at 09:00, an hour before now, so it stays listed while the view says that
    // nothing more comes today.
    Load({Event(At(2026, 2, 11, 8), At(2026, 2, 11, 9), L"Früh")}, L"cal.example/b.ics: HTTP 404");
    PaintNow();
    // The sign is expected twice, as a text of its own and at the head of the error line, because
    // Painted matches only whole texts.
    EXPECT_TRUE(Painted(L"⚠"));
    EXPECT_TRUE(Painted(L"⚠  " + fw::FormatText(korv::Tr(170), {L"cal.example/b.ics: HTTP 404"})));
    EXPECT_TRUE(Painted(L"Früh")) << "the other calendars' events stay listed";
    EXPECT_TRUE(Painted(korv::Tr(262))) << "no more events today";
    const int error = HitOfKind(AgendaHitArea::kErrorLine);
    ASSERT_GE(error, 0);
    Click(error);  // does nothing
    Load({Event(At(2026, 2, 11, 8), At(2026, 2, 11, 9), L"Früh")});
    PaintNow();
    EXPECT_TRUE(Painted(fw::FormatText(korv::Tr(259), {widget.AsOf()})));
    EXPECT_EQ(HitOfKind(AgendaHitArea::kErrorLine), -1);
    // Without an address the area asks to be set up.
    host.record.url.clear();
    PaintNow();
    EXPECT_TRUE(Painted(korv::Tr(166)));
    EXPECT_TRUE(widget.Hits().empty());
}

TEST_F(Agenda, HintsAndAccessibleEntriesFollowTheHitAreasAndTheMinuteRepaints) {
    Load({Event(At(2026, 2, 12, 9), At(2026, 2, 12, 10), L"Termin", L"https://cal.example/x"),
          Event(At(2026, 2, 13, 9), At(2026, 2, 13, 9), L"Kurz")});
    PaintNow();
    std::vector<korv::WidgetHint> hints;
    widget.AppendHints(hints);
    std::vector<acc::AccChild> children;
    widget.AppendAccChildren(children);
    // Hints and accessible entries run parallel to the hit areas, with the same count and order.
    // That is why an index from Hits can be passed to InvokeAccChild below.
    ASSERT_EQ(hints.size(), widget.Hits().size());
    ASSERT_EQ(children.size(), widget.Hits().size());
    for (size_t i = 0; i < hints.size(); ++i)
        EXPECT_EQ(hints[i].text, widget.Hits()[i].tooltip);
    const int event = HitOfKind(AgendaHitArea::kEvent, DayOf(2026, 2, 12));
    ASSERT_GE(event, 0);
    EXPECT_EQ(widget.Hits()[static_cast<size_t>(event)].tooltip,
              L"Termin  ·  " + korv::FormatAgendaTime(At(2026, 2, 12, 9)) + L" – " +
                  korv::FormatAgendaTime(At(2026, 2, 12, 10)) + L"  ·  " +
                  fw::FormatText(korv::Tr(264), {L"cal.example"}));
    // Invoking a day label opens its day view, as a click does.
    widget.InvokeAccChild(HitOfKind(AgendaHitArea::kDayLabel, DayOf(2026, 2, 13)));
    EXPECT_EQ(host.record.calPeriod, L"day");
    EXPECT_EQ(widget.Offset(), 2);

    // Timer 88 repaints when the minute changes, not before.
    host.invalidated.clear();
    EXPECT_TRUE(widget.OnTimer(korv::area::kTimerAgendaMinute));
    EXPECT_EQ(host.invalidated.size(), 1u);
    EXPECT_TRUE(widget.OnTimer(korv::area::kTimerAgendaMinute));
    EXPECT_EQ(host.invalidated.size(), 1u);
    SetNow(At(2026, 2, 11, 10, 1));
    widget.OnTimer(korv::area::kTimerAgendaMinute);
    EXPECT_EQ(host.invalidated.size(), 2u);
}

TEST_F(Agenda, AccessibleEntriesTellEventsDaysAndTheErrorLineApartInBothLanguages) {
    // One event with a web link, one without a link and one with a file link, plus an error, so
    // that each kind of entry appears in one paint.
    Load({Event(At(2026, 2, 12, 9), At(2026, 2, 12, 10), L"Termin", L"https://cal.example/x"),
          Event(At(2026, 2, 13, 9), At(2026, 2, 13, 10), L"Kurz"),
          Event(At(2026, 2, 13, 11), At(2026, 2, 13, 12), L"Ablage", L"file:///C:/cal/x.ics")},
         L"cal.example/b.ics: HTTP 404");
    const struct {
        const wchar_t* language;
        const wchar_t* day12;
        const wchar_t* dayHelp;
        const wchar_t* error;
    } cases[] = {
        {L"en", L"2026-02-12", L"Open day view", L"Error: cal.example/b.ics: HTTP 404"},
        {L"de", L"12.02.2026", L"Tagesansicht öffnen", L"Fehler: cal.example/b.ics: HTTP 404"},
    };
    for (const auto& c : cases) {
        korvtest::UiLanguage language(c.language);
        PaintNow();  // the hit areas take their texts at the paint
        std::vector<acc::AccChild> children;
        widget.AppendAccChildren(children);
        const std::vector<AgendaHitArea>& hits = widget.Hits();
        ASSERT_EQ(children.size(), hits.size()) << c.language;
        int days = 0, errors = 0;
        for (size_t i = 0; i < hits.size(); ++i) {
            const acc::AccChild& child = children[i];
            EXPECT_FALSE(child.selectable) << i;
            EXPECT_FALSE(child.selected) << i;
            switch (hits[i].kind) {
                case AgendaHitArea::kDayLabel:
                    ++days;
                    EXPECT_EQ(child.kind, acc::kAccAgendaDay) << i;
                    EXPECT_EQ(child.helpText, c.dayHelp) << i;
                    EXPECT_TRUE(child.invokable) << i;
                    break;
                case AgendaHitArea::kEvent:
                    EXPECT_EQ(child.kind, acc::kAccAgendaEvent) << i;
                    EXPECT_EQ(child.name, hits[i].tooltip) << i;
                    EXPECT_TRUE(child.helpText.empty()) << i;
                    break;
                // What is left must be the error line; an area of another kind would fail on the
                // name.
                default:
                    ++errors;
                    EXPECT_EQ(child.kind, acc::kAccText) << i;
                    EXPECT_EQ(child.name, c.error) << i;
                    EXPECT_TRUE(child.helpText.empty()) << i;
                    EXPECT_FALSE(child.invokable) << i;
            }
        }
        // Without these counts the loop would also pass if no label or error line had been found
        // at all.
        EXPECT_GT(days, 1) << "the week's day labels";
        EXPECT_EQ(errors, 1);
        const int day12 = HitOfKind(AgendaHitArea::kDayLabel, DayOf(2026, 2, 12));
        ASSERT_GE(day12, 0);
        EXPECT_EQ(children[static_cast<size_t>(day12)].name, c.day12);
        // Only the event with a web link offers Invoke; a click on the others does nothing either.
        auto event = [&](const wchar_t* title) {
            for (size_t i = 0; i < hits.size(); ++i)
                if (hits[i].kind == AgendaHitArea::kEvent && hits[i].tooltip.rfind(title, 0) == 0) return children[i];
            ADD_FAILURE() << "no event " << std::string(title, title + wcslen(title));
            return acc::AccChild{};
        };
        EXPECT_TRUE(event(L"Termin").invokable);
        EXPECT_FALSE(event(L"Kurz").invokable);
        EXPECT_FALSE(event(L"Ablage").invokable);
    }
}

TEST_F(Agenda, AccessibleEntriesHaveTheirHitAreasOnTheScreen) {
    // Accessible bounds are in screen coordinates while hit areas are relative to the area, so a
    // window with a real position is needed to compare them.
    const widgettest::ScreenWindow window(host, host.body.right, host.body.bottom);
    ASSERT_TRUE(window.Hwnd());
    Load({Event(At(2026, 2, 12, 9), At(2026, 2, 12, 10), L"Termin", L"https://cal.example/x")});
    PaintNow();
    std::vector<acc::AccChild> children;
    widget.AppendAccChildren(children);
    ASSERT_EQ(children.size(), widget.Hits().size());
    // An empty list would make the loop below pass without checking anything.
    ASSERT_FALSE(children.empty());
    for (size_t i = 0; i < children.size(); ++i) {
        const RECT expected = window.OnScreen(widget.Hits()[i].rect);
        EXPECT_TRUE(EqualRect(&children[i].bounds, &expected)) << i;
        EXPECT_FALSE(children[i].offScreen) << i;
    }
    // The window is a local and goes before the fixture's widget does, so the widget is stopped
    // while it still exists.
    widget.Stop();
}

}  // namespace
