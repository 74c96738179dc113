// Calendar parsing: a 5 MB calendar of 2,000 recurring events with long
// folded descriptions, expanded over one month; then one full paint of the
// month view of those occurrences. Then the shapes that once made the parser
// walk without end: one rule with 1,000 BYDAY entries that never match, a
// calendar of 1,000 events whose rules never match, calendars of 20,000 and
// 40,000 distinct zones with one event each, and the peak memory of a 32 MB
// calendar of tiny events.
#include "Bench.h"
#include "BenchWidgetHost.h"
#include "core/CivilDate.h"
#include "core/CivilCalendar.h"
#include "core/LocalZone.h"
#include "fw/ClockSeam.h"
#include "fw/Gdiplus.h"
#include "fw/MemoryDc.h"
#include "widgets/agenda/AgendaLayout.h"
#include "widgets/agenda/AgendaWidget.h"
#include "widgets/feeds/ICalParser.h"

#include <psapi.h>

#include <chrono>
#include <memory>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kCalendarBytes = 5u * 1000u * 1000u;
constexpr int kEvents = 2000;
constexpr int kRounds = 3;

// MakeCalendar picks from these with n % 8, so a rule added here is used only once that divisor
// grows too. The start year is 2020 + n % 4, so each rule meets one start year: the COUNT=2000
// rule starts in 2022, and its 2,000 days still cover June 2024.
const char* const kRules[] = {
    "FREQ=DAILY",
    "FREQ=WEEKLY;BYDAY=MO,WE,FR",
    "FREQ=WEEKLY;INTERVAL=2",
    "FREQ=MONTHLY;BYDAY=-1FR",
    "FREQ=MONTHLY;BYMONTHDAY=1,15",
    "FREQ=YEARLY;BYMONTH=6,12;BYDAY=1SU",
    "FREQ=DAILY;COUNT=2000",
    "FREQ=YEARLY;BYDAY=TU",
};

// Folded at 75 bytes as writers do.
void AppendFolded(std::string& out, const std::string& line) {
    for (size_t at = 0; at < line.size(); at += 74)
        out += (at == 0 ? "" : " ") + line.substr(at, at == 0 ? 75 : 74) + "\r\n";
}

std::string MakeCalendar() {
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Korvala//Bench//DE\r\n";
    // 5,000,000 bytes over 2,000 events gives each event a share of 2,500 bytes.
    const size_t perEvent = kCalendarBytes / kEvents;
    for (int n = 0; n < kEvents; ++n) {
        char head[512];
        // All values derive from n, so each run parses the same text. Days stay within 1 to 28 and
        // are valid in every month; each event lasts one hour. For n = 13 that is 14 February
        // 2021, 11:15 to 12:15, with kRules[5], and an EXDATE on 10 June 2024 at 11:15, the
        // event's own start time.
        std::snprintf(head, sizeof(head),
                      "BEGIN:VEVENT\r\nUID:bench-%d@korvala.example\r\nDTSTAMP:20240101T000000Z\r\n"
                      "DTSTART;TZID=Europe/Berlin:%04d%02d%02dT%02d%02d00\r\nDTEND;TZID=Europe/Berlin:"
                      "%04d%02d%02dT%02d%02d00\r\nSUMMARY:Termin %d \\, Besprechung\r\nLOCATION:Raum %d\r\n"
                      "RRULE:%s\r\nEXDATE:20240610T%02d%02d00\r\n",
                      n, 2020 + n % 4, 1 + n % 12, 1 + n % 28, 8 + n % 10, n % 4 * 15, 2020 + n % 4, 1 + n % 12,
                      1 + n % 28, 9 + n % 10, n % 4 * 15, n, n % 50, kRules[n % 8], 8 + n % 10, n % 4 * 15);
        ics += head;
        std::string description = "DESCRIPTION:Tagesordnung f\xC3\xBCr Termin " + std::to_string(n) +
                                  "\\nEinwahl: https://meet.example/room-" + std::to_string(n) + " ";
        // The padding stops once the description has 2,200 of the 2,500 bytes; the remainder is
        // left for the event's other lines. The escaped commas and semicolons give the parser text
        // to unescape throughout.
        while (description.size() + 300 < perEvent)
            description += "Punkte zur Besprechung\\, Berichte und Beschl\xC3\xBCsse\\; ";
        AppendFolded(ics, description);
        ics += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:Erinnerung\r\nEND:VALARM\r\n";
        ics += "END:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

// A rule for the 30th of February with 1,000 BYDAY entries: 3 KB that never match.
std::string NeverMatchingByDay() {
    static const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    std::string rule = "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30;BYDAY=";
    // The list repeats all seven weekdays, so no weekday is ruled out; it is the 30th of February
    // alone that keeps the rule from matching. The first entry goes without a comma.
    for (int n = 0; n < 1000; ++n)
        rule += std::string(n ? "," : "") + kDays[n % 7];
    return "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:never@bench\r\nDTSTART:20240101T090000\r\nSUMMARY:Nie\r\nRRULE:" +
           rule + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Events of about 140 bytes whose rules name a day that no year has.
std::string NeverMatchingEvents(int count) {
    std::string ics = "BEGIN:VCALENDAR\r\n";
    for (int n = 0; n < count; ++n) {
        char event[256];
        std::snprintf(event, sizeof(event),
                      "BEGIN:VEVENT\r\nUID:never-%d@bench\r\nDTSTART:20240101T090000\r\nSUMMARY:Nie %d\r\n"
                      "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\nEND:VEVENT\r\n",
                      n, n);
        ics += event;
    }
    return ics + "END:VCALENDAR\r\n";
}

// Tiny single events up to that many bytes.
std::string TinyEvents(size_t bytes) {
    std::string ics = "BEGIN:VCALENDAR\r\n";
    ics.reserve(bytes + 64);
    // Size ends the loop, not a count: at 63 to 68 bytes an event, 32 MB come to roughly 470,000
    // events.
    for (int n = 0; ics.size() < bytes; ++n) {
        char event[128];
        std::snprintf(event, sizeof(event),
                      "BEGIN:VEVENT\r\nDTSTART:2024%02d%02dT%02d0000\r\nSUMMARY:E%d\r\nEND:VEVENT\r\n", 1 + n % 12,
                      1 + n % 28, n % 24, n);
        ics += event;
    }
    return ics + "END:VCALENDAR\r\n";
}

// That many zones of their own, each with its summer time, and one event in each.
std::string DistinctZones(int count) {
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int n = 0; n < count; ++n) {
        // The standard offset is hours plus a quarter-hour step, and summer time is one hour more:
        // zone 13 has +01:15 and +02:15. With hours at most 11, the largest offset is +12:45. The
        // offsets repeat every 12 zones, so zones n and n + 12 differ in their TZID alone.
        const int hours = n % 12;
        char zone[640];
        std::snprintf(
            zone, sizeof(zone),
            "BEGIN:VTIMEZONE\r\nTZID:Zone %d\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+%02d%02d\r\n"
            "TZOFFSETTO:+%02d%02d\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
            "END:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+%02d%02d\r\nTZOFFSETTO:+%02d%02d\r\n"
            "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
            "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:zone-%d@bench\r\nDTSTART;TZID=Zone %d:202406%02dT%02d0000\r\n"
            "DURATION:PT1H\r\nSUMMARY:Zone %d\r\nEND:VEVENT\r\n",
            n, hours, n % 4 * 15, hours + 1, n % 4 * 15, hours + 1, n % 4 * 15, hours, n % 4 * 15, n, n, 1 + n % 28,
            8 + n % 10, n);
        ics += zone;
    }
    return ics + "END:VCALENDAR\r\n";
}

// The highest commit charge the process has had so far, in units of 1,000,000 bytes, or 0 when the
// query fails. It never falls, so a measurement is meaningful only before anything larger has run.
double PeakMegabytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
    return counters.PeakPagefileUsage / 1e6;
}

void RunShapes(int64_t from, int64_t to) {
    // Only the first element spells out the pair type; the bare braces of the others give nothing
    // to deduce it from. All four calendars are built before the first is timed and stay in memory
    // until the loop ends.
    for (const auto& [name, ics] :
         {std::pair<const char*, std::string>{"3 KB rule, 1,000 BYDAY never matching", NeverMatchingByDay()},
          {"1,000 events never matching", NeverMatchingEvents(1000)},
          {"20,000 distinct zones, an event in each", DistinctZones(20000)},
          {"40,000 distinct zones, an event in each", DistinctZones(40000)}}) {
        std::vector<korv::AgendaEvent> out;
        korv::ICalReport report;
        // Timed once rather than best of several: these inputs are here to show whether the time
        // stays bounded, and a single run shows that.
        const double s = korvbench::TimeOnce(
            [&] { korv::ParseICalendar(ics, from, to, out, nullptr, korv::ICalOptions{}, &report); });
        std::printf("%s (%.1f KB): %8.1f ms, %zu occurrences%s\n", name, ics.size() / 1e3, s * 1000, out.size(),
                    report.leftOut ? ", some left out" : "");
    }
}

void Run() {
    const int64_t monthFrom = korv::DaysFromCivil(2024, 6, 1) * korv::kMsPerDay;
    const int64_t monthTo = korv::DaysFromCivil(2024, 7, 1) * korv::kMsPerDay;
    {
        // First, while the process's peak is still that of the start.
        std::string tiny = TinyEvents(32u * 1000u * 1000u);
        // Read after the calendar text is built, so that the text counts as before and a rise in
        // the second reading comes from the parse. The enclosing block frees the text and the
        // events before the next measurements.
        const double before = PeakMegabytes();
        std::vector<korv::AgendaEvent> out;
        const double s = korvbench::TimeOnce([&] { korv::ParseICalendar(tiny, monthFrom, monthTo, out, nullptr); });
        std::printf("ParseICalendar %.1f MB of tiny events: %8.1f ms, %zu occurrences, peak %.0f MB (%.0f MB before)\n",
                    tiny.size() / 1e6, s * 1000, out.size(), PeakMegabytes(), before);
    }
    // Wider than the month used elsewhere: it starts on 1 January 2024, the day of the never
    // matching events' DTSTART, and runs through May 2025. Two Februaries and all zone events of
    // June 2024 lie inside.
    RunShapes(korv::DaysFromCivil(2024, 1, 1) * korv::kMsPerDay, korv::DaysFromCivil(2025, 6, 1) * korv::kMsPerDay);

    const std::string ics = MakeCalendar();
    const double mb = ics.size() / 1e6;
    const int64_t from = monthFrom;
    const int64_t to = monthTo;
    std::vector<korv::AgendaEvent> out;
    bool ok = true;
    // The parse stands left of the && on purpose: with ok first, one failure would skip the parse
    // in later rounds, and an empty round would win as the best time.
    const double s =
        korvbench::BestSeconds(kRounds, [&] { ok = korv::ParseICalendar(ics, from, to, out, nullptr) && ok; });
    std::printf("ParseICalendar %.1f MB, %d recurring events, one month: %8.1f ms (%6.1f MB/s), %zu occurrences%s\n",
                mb, kEvents, s * 1000, mb / s, out.size(), ok ? "" : "  PARSE FAILED");

    // The month of those occurrences, on 12 June 2024 at 10:00 (UTC in the zone seam).
    fw::GdiplusScope gdiplus;
    korv::LocalZoneSeam zone(TIME_ZONE_INFORMATION{});
    // The moment in 100 ns steps since 1601, as FILETIME counts: days since 1970 in seconds, ten
    // hours, and the 11,644,473,600 seconds between the two epochs, times 10,000,000.
    const uint64_t juneTwelfth =
        (static_cast<uint64_t>(korv::DaysFromCivil(2024, 6, 12)) * 86400 + 10 * 3600 + 11644473600ULL) * 10000000ULL;
    fw::ClockSeam clock(nullptr, [juneTwelfth] { return juneTwelfth; });
    constexpr RECT kBody{0, 0, 420, 900};
    korvbench::BenchWidgetHost host(kBody);
    host.record.kind = L"agenda";
    host.record.url = L"http://cal.example/a.ics";
    host.record.calPeriod = L"month";
    korv::AgendaWidget widget(host);
    auto result = std::make_unique<korv::AgendaLoadResult>();
    result->ok = true;
    // Handed over the way a finished load arrives, so the view painted is that of the events
    // parsed above. This is a copy, because out is still counted in the printout.
    result->events = out;
    widget.OnAgendaLoaded(std::move(result));
    fw::MemoryDc dc(kBody.right, kBody.bottom);
    const korv::WidgetColors colors{RGB(230, 230, 230), RGB(30, 34, 40), RGB(0, 120, 215)};
    // As the best of three, this leaves out any cost that falls on the first paint alone.
    const double paint = korvbench::BestSeconds(kRounds, [&] { widget.Paint(dc.Hdc(), kBody, colors); });
    std::printf("month view paint, %zu occurrences, %zu day blocks: %8.1f ms (goal 8 ms)\n", out.size(),
                widget.Layout().blocks.size(), paint * 1000);

    // The part of it that places the occurrences of the month in day blocks.
    korv::AgendaLayoutInput in;
    // Points into the widget's own events, so the widget must outlive the layout calls below.
    in.events = &widget.Events();
    in.period = korv::AgendaPeriod::Month;
    in.range = korv::AgendaRangeOf(in.period, 0, korv::DaysFromCivil(2024, 6, 12));
    // The same moment as the clock seam's, here in milliseconds. Change the two together, and
    // today with them, or the layout timed is no longer that of the painted view.
    in.now = korv::DaysFromCivil(2024, 6, 12) * korv::kMsPerDay + 10 * 3600000LL;
    in.today = korv::DaysFromCivil(2024, 6, 12);
    in.listWidth = kBody.right - 18;
    in.listHeight = kBody.bottom - 120;
    const korv::AgendaMetrics metrics{13, 15, 15, 24, 96};
    size_t blocks = 0;
    // The block count is kept for the printout, where it can be held against the count from the
    // widget's own layout.
    const double layout =
        korvbench::BestSeconds(kRounds, [&] { blocks = korv::LayoutAgenda(in, metrics).blocks.size(); });
    std::printf("  of which LayoutAgenda of the month, %zu day blocks: %8.1f ms\n", blocks, layout * 1000);
}

static korvbench::Register reg(L"agenda", &Run);

}  // namespace
