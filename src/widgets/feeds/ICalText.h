// The text layer of iCalendar documents: logical lines, content lines, date,
// date-time and duration values, and escaped text.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// Turns a UTC wall-clock time into the local one; false when it cannot. The
// one way "Z" times reach the local zone, so tests can set a zone of their own.
using UtcToLocal = std::function<bool(const SYSTEMTIME& utc, SYSTEMTIME& local)>;
// The platform's conversion in the current zone.
bool SystemUtcToLocal(const SYSTEMTIME& utc, SYSTEMTIME& local);

struct ContentLine {
    std::wstring name;    // upper case
    std::wstring params;  // upper case, double quotes removed
    std::wstring value;
    std::wstring tzid;  // the TZID parameter as written, quotes removed; empty without one
};

// The logical lines of a document one after the other, unfolded on the bytes
// before decoding, so a fold inside a multi-byte UTF-8 character is restored.
// Empty lines are dropped. The document must outlive the reader.
class ICalLineReader {
public:
    explicit ICalLineReader(std::string_view bytes) : m_bytes(bytes) {}
    // The next logical line, still UTF-8; false at the end.
    bool Next(std::string& line);

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

std::vector<std::wstring> UnfoldICalLines(std::string_view bytes);
// False when the line has no colon outside double quotes.
bool ParseContentLine(const std::wstring& line, ContentLine& out);
// How a date-time value is tied to a zone.
enum class ICalTimeKind {
    kFloating,  // the wall clock wherever it is read; dates too
    kUtc,       // "Z"
    kZoned,     // TZID: the wall clock of that zone
};

// A DATE or DATE-TIME value as written: its wall-clock fields in the local
// time value form, and the zone they belong to.
struct ICalTime {
    int64_t wall = 0;
    bool allDay = false;
    ICalTimeKind kind = ICalTimeKind::kFloating;
    std::wstring tzid;  // kZoned only
};

// The value without any zone applied; a TZID on a date is dropped, "Z" wins over a TZID.
bool ParseICalTime(const std::wstring& value, const std::wstring& params, const std::wstring& tzid, ICalTime& out);
// A date gives local midnight and allDay; "Z" times go through toLocal; a
// TZID is left to the calendar that names its zone (read as wall clock here).
bool ParseICalDateTime(const std::wstring& value, const std::wstring& params, int64_t& ms, bool& allDay,
                       const UtcToLocal& toLocal = SystemUtcToLocal);
// A length as calendars count it: weeks and days on the wall clock of the
// event's zone (nominal), hours, minutes and seconds as elapsed time (exact).
struct ICalDuration {
    int64_t nominal = 0;  // ms of whole days
    int64_t exact = 0;    // ms
    int64_t Total() const { return nominal + exact; }
};

// Weeks, days, hours, minutes and seconds, with an optional sign (on both parts).
bool ParseIsoDuration(const std::wstring& value, ICalDuration& out);
// The same as one length in ms.
bool ParseIsoDuration(const std::wstring& value, int64_t& ms);
// Escapes resolved; every line feed becomes a blank.
std::wstring UnescapeICalText(const std::wstring& text);
std::wstring ICalUpper(std::wstring text);
// Empty fields kept; an empty text gives one empty field.
std::vector<std::wstring> SplitAtChar(const std::wstring& text, wchar_t separator);

}  // namespace korv
