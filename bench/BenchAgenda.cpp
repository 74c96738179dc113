// Calendar parsing: a 5 MB calendar of 2,000 recurring events with long
// folded descriptions, expanded over one month; then one full paint of the
// month view of those occurrences.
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

#include <chrono>
#include <memory>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kCalendarBytes = 5u * 1000u * 1000u;
constexpr int kEvents = 2000;
constexpr int kRounds = 3;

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
    const size_t perEvent = kCalendarBytes / kEvents;
    for (int n = 0; n < kEvents; ++n) {
        char head[512];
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
        while (description.size() + 300 < perEvent)
            description += "Punkte zur Besprechung\\, Berichte und Beschl\xC3\xBCsse\\; ";
        AppendFolded(ics, description);
        ics += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:Erinnerung\r\nEND:VALARM\r\n";
        ics += "END:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

void Run() {
    const std::string ics = MakeCalendar();
    const double mb = ics.size() / 1e6;
    const int64_t from = korv::DaysFromCivil(2024, 6, 1) * korv::kMsPerDay;
    const int64_t to = korv::DaysFromCivil(2024, 7, 1) * korv::kMsPerDay;
    std::vector<korv::AgendaEvent> out;
    bool ok = true;
    const double s =
        korvbench::BestSeconds(kRounds, [&] { ok = korv::ParseICalendar(ics, from, to, out, nullptr) && ok; });
    std::printf("ParseICalendar %.1f MB, %d recurring events, one month: %8.1f ms (%6.1f MB/s), %zu occurrences%s\n",
                mb, kEvents, s * 1000, mb / s, out.size(), ok ? "" : "  PARSE FAILED");

    // The month of those occurrences, on 12 June 2024 at 10:00 (UTC in the zone seam).
    fw::GdiplusScope gdiplus;
    korv::LocalZoneSeam zone(TIME_ZONE_INFORMATION{});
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
    result->events = out;
    widget.OnAgendaLoaded(std::move(result));
    fw::MemoryDc dc(kBody.right, kBody.bottom);
    const korv::WidgetColors colors{RGB(230, 230, 230), RGB(30, 34, 40), RGB(0, 120, 215)};
    const double paint = korvbench::BestSeconds(kRounds, [&] { widget.Paint(dc.Hdc(), kBody, colors); });
    std::printf("month view paint, %zu occurrences, %zu day blocks: %8.1f ms (goal 8 ms)\n", out.size(),
                widget.Layout().blocks.size(), paint * 1000);

    // The part of it that places the occurrences of the month in day blocks.
    korv::AgendaLayoutInput in;
    in.events = &widget.Events();
    in.period = korv::AgendaPeriod::Month;
    in.range = korv::AgendaRangeOf(in.period, 0, korv::DaysFromCivil(2024, 6, 12));
    in.now = korv::DaysFromCivil(2024, 6, 12) * korv::kMsPerDay + 10 * 3600000LL;
    in.today = korv::DaysFromCivil(2024, 6, 12);
    in.listWidth = kBody.right - 18;
    in.listHeight = kBody.bottom - 120;
    const korv::AgendaMetrics metrics{13, 15, 15, 24, 96};
    size_t blocks = 0;
    const double layout =
        korvbench::BestSeconds(kRounds, [&] { blocks = korv::LayoutAgenda(in, metrics).blocks.size(); });
    std::printf("  of which LayoutAgenda of the month, %zu day blocks: %8.1f ms\n", blocks, layout * 1000);
}

static korvbench::Register reg(L"agenda", &Run);

}  // namespace
