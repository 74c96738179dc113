// Calendar parsing: a 5 MB calendar of 2,000 recurring events with long
// folded descriptions, expanded over one month.
#include "Bench.h"
#include "core/CivilDate.h"
#include "core/CivilCalendar.h"
#include "widgets/feeds/ICalParser.h"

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
}

static korvbench::Register reg(L"agenda", &Run);

}  // namespace
