#include "widgets/feeds/Recurrence.h"

#include "IcsSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using icstest::Local;
using icstest::Stamp;

korv::RRule Parsed(const wchar_t* text, bool ok = true) {
    korv::RRule rule;
    EXPECT_EQ(korv::ParseRRule(text, rule, icstest::InUtc()), ok) << text;
    return rule;
}

std::vector<std::string> Starts(const std::vector<korv::AgendaEvent>& events) {
    std::vector<std::string> starts;
    for (const korv::AgendaEvent& e : events)
        starts.push_back(Stamp(e.start));
    return starts;
}

std::vector<int> MonthDays(const std::vector<int64_t>& days) {
    std::vector<int> result;
    for (const int64_t d : days) {
        int y = 0, m = 0, dom = 0;
        korv::CivilFromDays(d, y, m, dom);
        result.push_back(dom);
    }
    return result;
}

korv::ICalEvent Series(int64_t start, const wchar_t* rrule, int64_t length = 0) {
    korv::ICalEvent e;
    e.dtStart = start;
    e.hasStart = true;
    e.rrule = rrule;
    e.summary = L"S";
    if (length != 0) {
        e.hasEnd = true;
        e.dtEnd = start + length;
    }
    return e;
}

}  // namespace

TEST(Recurrence, RulePartsAndTheirLimits) {
    korv::RRule r = Parsed(L"freq=weekly;interval=0;count=-3;wkst=su;bysetpos=1;junk");
    EXPECT_EQ(r.freq, L"WEEKLY");
    EXPECT_EQ(r.interval, 1);
    EXPECT_EQ(r.count, 0);
    EXPECT_FALSE(r.hasUntil);

    r = Parsed(L"FREQ=DAILY;INTERVAL= +5000;COUNT=250000;FREQ=MONTHLY");
    EXPECT_EQ(r.freq, L"MONTHLY");
    EXPECT_EQ(r.interval, korv::kMaxRRuleInterval);
    EXPECT_EQ(r.count, korv::kMaxRRuleCount);
    EXPECT_EQ(Parsed(L"FREQ=DAILY;INTERVAL=3x;COUNT=99999999999999").interval, 3);
    EXPECT_EQ(Parsed(L"FREQ=DAILY;COUNT=99999999999999").count, korv::kMaxRRuleCount);

    // UNTIL: a date runs to the last millisecond of its day; one that does not
    // parse leaves the earlier one.
    r = Parsed(L"FREQ=DAILY;UNTIL=20240105;UNTIL=2024-01-09");
    EXPECT_TRUE(r.hasUntil);
    EXPECT_EQ(r.until, Local(2024, 1, 6) - 1);
    EXPECT_EQ(Parsed(L"FREQ=DAILY;UNTIL=20240105T101500Z").until, Local(2024, 1, 5, 10, 15));

    r = Parsed(L"FREQ=MONTHLY;BYDAY=+2MO,-1fr,SU,XX,M,3;BYDAY=1TH;BYMONTHDAY=0,32,-31,15,-32;BYMONTH=0,13,12,2");
    ASSERT_EQ(r.byDay.size(), 4u);
    EXPECT_EQ(r.byDay[0].ordinal, 2);
    EXPECT_EQ(r.byDay[0].weekday, 0);
    EXPECT_EQ(r.byDay[1].ordinal, -1);
    EXPECT_EQ(r.byDay[1].weekday, 4);
    EXPECT_EQ(r.byDay[2].ordinal, 0);
    EXPECT_EQ(r.byDay[2].weekday, 6);
    EXPECT_EQ(r.byDay[3].weekday, 3);
    EXPECT_EQ(r.byMonthDay, (std::vector<int>{-31, 15}));
    EXPECT_EQ(r.byMonth, (std::vector<int>{12, 2}));

    EXPECT_EQ(Parsed(L"freq=hourly").freq, L"HOURLY");
    EXPECT_EQ(Parsed(L"FREQ=MINUTELY").freq, L"MINUTELY");
    Parsed(L"FREQ=SECONDLY", false);
    Parsed(L"COUNT=3", false);
    Parsed(L"FREQ=DAILYX", false);
    Parsed(L"", false);
}

TEST(Recurrence, DaysOfAMonthForARule) {
    struct Case {
        const wchar_t* rule;
        int year;
        int month;
        int startDay;
        std::vector<int> days;
    };
    const Case cases[] = {
        {L"FREQ=MONTHLY", 2024, 4, 31, {}},
        {L"FREQ=MONTHLY", 2024, 5, 31, {31}},
        {L"FREQ=YEARLY", 2023, 2, 29, {}},
        {L"FREQ=MONTHLY;BYMONTHDAY=-1,1,1", 2024, 2, 10, {1, 29}},
        {L"FREQ=MONTHLY;BYMONTHDAY=31,-31", 2024, 2, 10, {}},
        {L"FREQ=MONTHLY;BYDAY=5MO,-1FR", 2024, 4, 1, {26, 29}},
        {L"FREQ=MONTHLY;BYDAY=5MO", 2024, 5, 1, {}},
        {L"FREQ=MONTHLY;BYDAY=TU,-5TU,6TU", 2024, 10, 1, {1, 8, 15, 22, 29}},
        // With both, only days that satisfy both: the 13th that is a Friday.
        {L"FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", 2024, 9, 1, {13}},
        {L"FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", 2024, 10, 1, {}},
        {L"FREQ=MONTHLY;BYDAY=1MO;BYMONTHDAY=1,2,3,4,5,6,7", 2024, 7, 1, {1}},
        {L"FREQ=MONTHLY;BYDAY=-1SU;BYMONTHDAY=-1,-2", 2024, 3, 1, {31}},
    };
    for (const Case& c : cases) {
        const korv::RRule rule = Parsed(c.rule);
        EXPECT_EQ(MonthDays(korv::MonthDaysForRule(rule, c.year, c.month, c.startDay)), c.days)
            << c.rule << " " << c.year << "-" << c.month;
    }
}

TEST(Recurrence, YearlyWeekdaysWithoutMonthsCoverTheWholeYear) {
    const std::vector<int64_t> mondays = korv::YearDaysForRule(Parsed(L"FREQ=YEARLY;BYDAY=MO"), 2024);
    ASSERT_EQ(mondays.size(), 53u);
    EXPECT_EQ(Stamp(mondays.front() * korv::kMsPerDay), "20240101T000000");
    EXPECT_EQ(Stamp(mondays.back() * korv::kMsPerDay), "20241230T000000");
    const std::vector<int64_t> ordinals = korv::YearDaysForRule(Parsed(L"FREQ=YEARLY;BYDAY=20MO,-1SU,54MO"), 2024);
    EXPECT_EQ(MonthDays(ordinals), (std::vector<int>{13, 29}));  // 13 May and 29 December
}

TEST(Recurrence, SingleEventAndOverriddenInstances) {
    korv::ICalEvent single = Series(Local(2024, 3, 1, 9), L"");
    std::vector<korv::AgendaEvent> out;
    korv::ExpandRecurrence(single, Local(2024, 1, 1), Local(2025, 1, 1), nullptr, out, icstest::InUtc());
    EXPECT_EQ(Starts(out), (std::vector<std::string>{"20240301T090000"}));

    // An instance replaced by an override counts against COUNT but is not shown.
    const korv::ICalEvent daily = Series(Local(2024, 3, 1, 9), L"FREQ=DAILY;COUNT=4");
    const std::set<int64_t> overrides = {Local(2024, 3, 2, 9), Local(2024, 3, 3, 10)};
    out.clear();
    korv::ExpandRecurrence(daily, Local(2024, 1, 1), Local(2025, 1, 1), &overrides, out, icstest::InUtc());
    EXPECT_EQ(Starts(out), (std::vector<std::string>{"20240301T090000", "20240303T090000", "20240304T090000"}));
}

TEST(Recurrence, LongOccurrencesThatBeganBeforeTheWindowStillShow) {
    // Without COUNT the walk starts shortly before the window, pulled back by
    // the event's length, so occurrences that began long before it and still
    // run into it are found.
    struct Case {
        const wchar_t* rule;
        int64_t lengthDays;
        int64_t from;
        std::vector<std::string> starts;
    };
    // From 2020-01-02 every 5 days hits 2024-02-25, every 21 days 2024-02-01.
    const Case cases[] = {
        {L"FREQ=DAILY;INTERVAL=5", 10, Local(2024, 3, 3), {"20240225T120000", "20240301T120000", "20240306T120000"}},
        {L"FREQ=WEEKLY;INTERVAL=3", 50, Local(2024, 3, 20), {"20240201T120000", "20240222T120000", "20240314T120000"}},
    };
    for (const Case& c : cases) {
        const korv::ICalEvent e = Series(Local(2020, 1, 2, 12), c.rule, c.lengthDays * korv::kMsPerDay);
        std::vector<korv::AgendaEvent> out;
        korv::ExpandRecurrence(e, c.from, c.from + 5 * korv::kMsPerDay, nullptr, out, icstest::InUtc());
        EXPECT_EQ(Starts(out), c.starts) << c.rule;
    }
}

TEST(Recurrence, RulesThatNeverMatchEndAfterThePeriodLimit) {
    std::vector<korv::AgendaEvent> out;
    for (const wchar_t* rule : {L"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=31", L"FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=30",
                                L"FREQ=YEARLY;BYDAY=1MO;BYMONTHDAY=8"})
        korv::ExpandRecurrence(Series(Local(2024, 1, 1, 9), rule), Local(2024, 1, 1), Local(9000, 1, 1), nullptr, out,
                               icstest::InUtc());
    EXPECT_TRUE(out.empty());
}

TEST(Recurrence, RuleListsKeepTheirDistinctValuesAndTheNewParts) {
    std::wstring days;
    for (int n = 0; n < 1000; ++n)
        days += std::wstring(n ? L"," : L"") + (n % 2 ? L"MO" : L"-1FR") + (n % 3 ? L"" : L"");
    korv::RRule r = Parsed((L"FREQ=MONTHLY;BYDAY=" + days + L";BYMONTHDAY=1,1,-1,1;BYMONTH=3,3,4").c_str());
    ASSERT_EQ(r.byDay.size(), 2u);
    EXPECT_EQ(r.byDay[0].ordinal, -1);
    EXPECT_EQ(r.byDay[1].ordinal, 0);
    EXPECT_EQ(r.byMonthDay, (std::vector<int>{1, -1}));
    EXPECT_EQ(r.byMonth, (std::vector<int>{3, 4}));
    // Ordinals beyond any year's reach are all one.
    r = Parsed(L"FREQ=YEARLY;BYDAY=54MO,99MO,-60MO,1000000MO");
    ASSERT_EQ(r.byDay.size(), 2u);
    EXPECT_EQ(r.byDay[0].ordinal, 54);
    EXPECT_EQ(r.byDay[1].ordinal, -54);

    r = Parsed(L"FREQ=YEARLY;WKST=su;BYSETPOS=1,-1,0,367,-366,1;BYWEEKNO=20,-1,54,0;BYYEARDAY=366,-366,367,100");
    EXPECT_EQ(r.weekStart, 6);
    EXPECT_EQ(r.bySetPos, (std::vector<int>{1, -1, -366}));
    EXPECT_EQ(r.byWeekNo, (std::vector<int>{20, -1}));
    EXPECT_EQ(r.byYearDay, (std::vector<int>{366, -366, 100}));
    EXPECT_EQ(Parsed(L"FREQ=WEEKLY;WKST=XX").weekStart, 0);

    // Times of day: each value once, in the order given, within its range; an
    // empty field is no value.
    r = Parsed(L"FREQ=DAILY;BYHOUR=15,9,24,-1,,9,0;BYMINUTE=59,60,x,30;BYSECOND=60,0,59;BYHOUR=7");
    EXPECT_EQ(r.byHour, (std::vector<int>{15, 9, 0, 7}));
    EXPECT_EQ(r.byMinute, (std::vector<int>{59, 30}));
    EXPECT_EQ(r.bySecond, (std::vector<int>{0, 59}));

    r = Parsed(L"FREQ=DAILY;UNTIL=20240105T101500Z");
    EXPECT_TRUE(r.untilInUtc);
    EXPECT_EQ(r.untilUtc, Local(2024, 1, 5, 10, 15));
    EXPECT_FALSE(Parsed(L"FREQ=DAILY;UNTIL=20240105T101500").untilInUtc);
}

TEST(Recurrence, AWalkEndsWithTheWindowWhenNothingMatches) {
    struct Case {
        const wchar_t* rule;
        int64_t start;
    };
    const Case cases[] = {
        {L"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", Local(2024, 1, 1, 9)},
        {L"FREQ=MONTHLY;BYDAY=6MO,-7TU", Local(1900, 1, 1, 9)},
        {L"FREQ=DAILY;BYMONTH=2;BYMONTHDAY=31", Local(2024, 1, 1, 9)},
        {L"FREQ=WEEKLY;BYMONTH=2;BYMONTHDAY=31;BYDAY=MO", Local(2024, 1, 1, 9)},
    };
    for (const Case& c : cases) {
        korv::RRule rule;
        ASSERT_TRUE(korv::ParseRRule(c.rule, rule));
        // A year's window takes at most a year of periods after the pull-back.
        korv::ExpansionBudget budget(400);
        int visits = 0;
        EXPECT_TRUE(korv::WalkRecurrence(rule, c.start, false, 0, Local(2024, 3, 1), Local(2025, 3, 1), 0, budget,
                                         [&](int64_t) { return ++visits, true; }))
            << std::wstring(c.rule).size();
        EXPECT_EQ(visits, 0);
        EXPECT_FALSE(budget.Exhausted());
    }
    // A budget that runs out ends the walk and says so.
    korv::RRule daily;
    ASSERT_TRUE(korv::ParseRRule(L"FREQ=DAILY;COUNT=100000", daily));
    korv::ExpansionBudget small(100);
    EXPECT_FALSE(korv::WalkRecurrence(daily, Local(1990, 1, 1, 9), false, 0, Local(2024, 1, 1), Local(2025, 1, 1), 0,
                                      small, [](int64_t) { return true; }));
    EXPECT_TRUE(small.Exhausted());
    EXPECT_FALSE(small.Spend());
}

TEST(Recurrence, ADatesListAndAUtcEndOnTheSeriesClock) {
    // RDATE with and without a rule; an RDATE that the rule gives too shows once.
    korv::ICalEvent e = Series(Local(2024, 3, 4, 10), L"FREQ=WEEKLY;COUNT=2");
    e.rDates = {{Local(2024, 3, 4, 10), {}}, {Local(2024, 3, 6, 10), {}}, {Local(2024, 3, 20, 10), {}}};
    e.exDates = {Local(2024, 3, 20, 10)};
    std::vector<korv::AgendaEvent> out;
    korv::ExpandRecurrence(e, Local(2024, 1, 1), Local(2025, 1, 1), nullptr, out, icstest::InUtc());
    EXPECT_EQ(Starts(out), (std::vector<std::string>{"20240304T100000", "20240306T100000", "20240311T100000"}));
    e.rrule.clear();
    out.clear();
    korv::ExpandRecurrence(e, Local(2024, 1, 1), Local(2025, 1, 1), nullptr, out, icstest::InUtc());
    EXPECT_EQ(Starts(out), (std::vector<std::string>{"20240304T100000", "20240306T100000"}));

    // A series of a zone at UTC+2 whose UNTIL is given in UTC: 08:00 UTC is its 10:00.
    const korv::ZoneOffsets plusTwo(2 * 3600000LL, {});
    korv::ICalEvent zoned = Series(Local(2024, 3, 4, 10), L"FREQ=DAILY;UNTIL=20240306T080000Z");
    zoned.zone = &plusTwo;
    out.clear();
    korv::ExpandRecurrence(zoned, Local(2024, 1, 1), Local(2025, 1, 1), nullptr, out, icstest::InUtc());
    EXPECT_EQ(Starts(out), (std::vector<std::string>{"20240304T080000", "20240305T080000", "20240306T080000"}));
}

TEST(Recurrence, OnceTheListIsFullSeriesStopAtTheFarthestKeptOccurrence) {
    const korv::LocalClock clock(icstest::InUtc());
    const int64_t now = Local(2024, 6, 1);
    const int64_t from = Local(2024, 1, 1);
    const int64_t to = Local(2025, 1, 1);
    korv::OccurrenceList list(from, to, now, clock, 10);
    korv::ExpansionBudget budget;
    // 20 days around now fill the list twice over: the ten nearest stay.
    korv::ExpandRecurrence(Series(now - 10 * korv::kMsPerDay + 3600000, L"FREQ=DAILY;COUNT=20"), from, to, nullptr,
                           list, budget);
    EXPECT_TRUE(list.LeftOut());
    // A daily series over the year walks to a few days after now, not to the window's end.
    korv::ExpansionBudget counting;
    korv::ExpandRecurrence(Series(Local(2024, 1, 1, 12), L"FREQ=DAILY"), from, to, nullptr, list, counting);
    EXPECT_GT(counting.Spent(), 150);
    EXPECT_LT(counting.Spent(), 160);
    const std::vector<korv::AgendaEvent> kept = list.Take();
    ASSERT_EQ(kept.size(), 10u);
    for (const korv::AgendaEvent& e : kept)
        EXPECT_LE(std::abs(e.start - now), 5 * korv::kMsPerDay) << Stamp(e.start);
}

namespace {

// The rule's starts in [from, to) as the walk visits them, and the periods it spent.
struct Walk {
    std::vector<int64_t> starts;
    int64_t visits = 0;  // before the window too
    int64_t spent = 0;
    bool done = false;
};

Walk WalkOf(const std::wstring& text, int64_t dtStart, int64_t from, int64_t to,
            int64_t budgetPeriods = korv::kMaxDocumentPeriods) {
    korv::RRule rule;
    EXPECT_TRUE(korv::ParseRRule(text, rule, icstest::InUtc())) << std::string(text.begin(), text.end());
    korv::ExpansionBudget budget(budgetPeriods);
    Walk walk;
    walk.done = korv::WalkRecurrence(rule, dtStart, rule.hasUntil, rule.until, from, to, 0, budget, [&](int64_t t) {
        if (t >= from) walk.starts.push_back(t);
        ++walk.visits;
        return true;
    });
    walk.spent = budget.Spent();
    return walk;
}

std::wstring AllOf(int count) {
    std::wstring list;
    for (int n = 0; n < count; ++n)
        list += (n ? L"," : L"") + std::to_wstring(n);
    return list;
}

}  // namespace

TEST(Recurrence, EachFurtherTimeOfADayCostsAPeriod) {
    const int64_t start = Local(2024, 1, 1);
    const int64_t from = Local(2024, 3, 1);
    const int64_t to = Local(2024, 3, 11);
    const Walk once = WalkOf(L"FREQ=DAILY", start, from, to);
    const Walk hourly = WalkOf(L"FREQ=DAILY;BYHOUR=" + AllOf(24), start, from, to);
    ASSERT_EQ(once.starts.size(), 10u);
    ASSERT_EQ(hourly.starts.size(), 240u);
    // The walk also passes the two days of its pull-back before the window.
    EXPECT_EQ(hourly.spent - once.spent, 23 * (10 + 2));

    // Every second of every day: one series walks no further than its limit.
    const Walk seconds =
        WalkOf(L"FREQ=DAILY;BYHOUR=" + AllOf(24) + L";BYMINUTE=" + AllOf(60) + L";BYSECOND=" + AllOf(60), start, from,
               Local(2025, 1, 1));
    EXPECT_TRUE(seconds.done);
    EXPECT_LE(seconds.visits, korv::kMaxRecurrencePeriods);
    EXPECT_GT(seconds.visits, korv::kMaxRecurrencePeriods - 100);
    // And within a document's budget, which it can spend up.
    const Walk spent = WalkOf(L"FREQ=MINUTELY;BYSECOND=" + AllOf(60), start, from, to, 1000);
    EXPECT_FALSE(spent.done);
    EXPECT_EQ(spent.spent, 1000);
}

TEST(Recurrence, HourlyAndMinutelyRulesPassLeftOutDaysAndHoursInOneStep) {
    // The hours of the 15th of January and February, counted from the first
    // of January: every other day and every period after the window costs one.
    const Walk fifteenth =
        WalkOf(L"FREQ=HOURLY;BYMONTHDAY=15;COUNT=48", Local(2024, 1, 1), Local(2024, 1, 1), Local(2024, 3, 1));
    ASSERT_EQ(fifteenth.starts.size(), 48u);
    EXPECT_EQ(Stamp(fifteenth.starts.front()), "20240115T000000");
    EXPECT_EQ(Stamp(fifteenth.starts.back()), "20240215T230000");
    // 14 + 30 + 14 left-out days, 48 hours, and the first period at the window's end.
    EXPECT_EQ(fifteenth.spent, 14 + 30 + 14 + 48 + 1);

    // The minutes of the noon hour of two days: each other hour is one step.
    const Walk noon = WalkOf(L"FREQ=MINUTELY;BYHOUR=12", Local(2024, 1, 1), Local(2024, 1, 3), Local(2024, 1, 5));
    ASSERT_EQ(noon.starts.size(), 120u);
    EXPECT_EQ(Stamp(noon.starts.front()), "20240103T120000");
    // Two days before the window (the pull-back) and two in it, 83 periods each.
    EXPECT_EQ(noon.spent, 4 * (12 + 60 + 11) + 1);

    // An hourly series from years ago starts just before the window.
    const Walk old = WalkOf(L"FREQ=HOURLY;INTERVAL=7", Local(2010, 1, 1), Local(2024, 3, 1), Local(2024, 3, 3));
    EXPECT_EQ(old.starts.size(), 7u);
    EXPECT_LT(old.spent, 20);
}
