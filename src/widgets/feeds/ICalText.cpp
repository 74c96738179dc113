/*
 * Takes calendar bytes to typed values in stages. ICalLineReader joins folded lines while they are
 * still UTF-8, UnfoldICalLines decodes them, and ParseContentLine cuts each one into name,
 * parameters, value and zone id. The value parsers then work on those strings: dates become
 * wall-clock milliseconds with a note of the zone they belong to, durations become a nominal and
 * an exact part, and text loses its escapes. The parsers report malformed input by returning
 * false, and the one state kept between calls is the reader's position.
 */
#include "widgets/feeds/ICalText.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/FileUtil.h"
#include "core/LocalZone.h"

#include <algorithm>
#include <cwctype>

namespace korv {

namespace {

constexpr int64_t kMsPerWeek = 7 * kMsPerDay;
constexpr int64_t kMsPerHour = 3600000;
constexpr int64_t kMsPerMinute = 60000;
// Far beyond any calendar's need, and small enough that no sum overflows.
constexpr uint64_t kMaxDurationNumber = 1000000000;
// Checked after each part of a duration is added. One part is at most 1000000000 weeks, about
// 6.05e17 ms, so the sum reaches at most about 1.6e18 before the check and stays within int64_t.
constexpr int64_t kMaxDurationMs = 1000000000000000000LL;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The decimal value of text[from, from + count); false at a non-digit.
bool Digits(const std::wstring& text, size_t from, size_t count, int& value) {
    // There is no bounds check here: the caller must know that the text holds from + count
    // characters.
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (!IsDigit(text[i])) return false;
        value = value * 10 + (text[i] - L'0');
    }
    return true;
}

}  // namespace

bool SystemUtcToLocal(const SYSTEMTIME& utc, SYSTEMTIME& local) { return UtcToLocalTime(utc, local); }

bool ICalLineReader::Next(std::string& line) {
    line.clear();
    bool haveLine = false;
    while (m_pos < m_bytes.size()) {
        size_t lf = m_bytes.find('\n', m_pos);
        // A last line without a line feed ends at the end of the bytes; m_pos then moves past the
        // size and the next call returns false.
        if (lf == std::string_view::npos) lf = m_bytes.size();
        std::string_view piece = m_bytes.substr(m_pos, lf - m_pos);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        // Empty pieces are passed over without ending the line being built, so a continuation that
        // follows an empty line is still joined.
        if (piece.empty()) {
            m_pos = lf + 1;
            continue;
        }
        const bool continuation = piece[0] == ' ' || piece[0] == '\t';
        // m_pos has not moved yet, so the next call finds this piece again as the start of its own
        // line.
        if (haveLine && !continuation) break;  // the next line starts here
        m_pos = lf + 1;
        // A continuation with nothing before it is a line of its own.
        line.append(haveLine ? piece.substr(1) : piece);
        haveLine = true;
    }
    return haveLine;
}

std::vector<std::wstring> UnfoldICalLines(std::string_view bytes) {
    std::vector<std::wstring> lines;
    ICalLineReader reader(bytes);
    for (std::string line; reader.Next(line);)
        lines.push_back(Utf8ToWide(line));
    return lines;
}

// For DTSTART;TZID="Europe/Paris":20240105T090000 the name is DTSTART, params is
// TZID=EUROPE/PARIS, tzid is Europe/Paris and the value is what follows the colon.
bool ParseContentLine(const std::wstring& line, ContentLine& out) {
    size_t colon = std::wstring::npos;
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L'"') {
            inQuotes = !inQuotes;
        } else if (line[i] == L':' && !inQuotes) {
            colon = i;
            break;
        }
    }
    if (colon == std::wstring::npos) return false;
    const size_t semicolon = line.find(L';');
    // The first semicolon may lie in the value, or be missing (npos, the largest size_t); in both
    // cases the name ends at the colon.
    const size_t nameEnd = semicolon < colon ? semicolon : colon;
    out.name = ICalUpper(line.substr(0, nameEnd));
    out.params.clear();
    out.tzid.clear();
    // Zone ids keep their letter case (the system's lookups may need it) and
    // may hold a semicolon inside their quotes.
    bool quoted = false;
    size_t paramStart = nameEnd + 1;
    // The loop runs up to and including the colon, which closes the last parameter as a semicolon
    // closes the others. Without parameters it starts behind the colon and does nothing.
    for (size_t i = nameEnd + 1; i <= colon; ++i) {
        if (i < colon && line[i] == L'"') {
            quoted = !quoted;
            continue;
        }
        if (i < colon) out.params += line[i];
        if (i == colon || (line[i] == L';' && !quoted)) {
            // The view is of the raw line and still has its quotes, hence the filter when the zone
            // id is copied. The first TZID that yields a non-empty id wins.
            const std::wstring_view param(line.data() + paramStart, i - paramStart);
            if (out.tzid.empty() && param.size() > 5 && ICalUpper(std::wstring(param.substr(0, 5))) == L"TZID=")
                for (const wchar_t c : param.substr(5))
                    if (c != L'"') out.tzid += c;
            paramStart = i + 1;
        }
    }
    out.params = ICalUpper(std::move(out.params));
    out.value = line.substr(colon + 1);
    return true;
}

bool ParseICalTime(const std::wstring& value, const std::wstring& params, const std::wstring& tzid, ICalTime& out) {
    size_t length = value.size();
    // Trailing white space is left out by length alone; value itself keeps it, so the checks below
    // compare with length and not with value.size().
    while (length > 0 && std::iswspace(value[length - 1]))
        --length;
    if (length < 8) return false;
    int year = 0, month = 0, day = 0;
    if (!Digits(value, 0, 4, year) || !Digits(value, 4, 2, month) || !Digits(value, 6, 2, day)) return false;
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    const std::wstring_view text(value.data(), length);
    out.tzid.clear();
    out.kind = ICalTimeKind::kFloating;
    // The search for VALUE=DATE also finds VALUE=DATE-TIME, so a longer value counts as a date
    // only when it has no T as well.
    if (length == 8 || (params.find(L"VALUE=DATE") != std::wstring::npos && text.find(L'T') == text.npos)) {
        out.wall = DaysFromCivil(year, month, day) * kMsPerDay;
        out.allDay = true;
        return true;
    }
    int hour = 0, minute = 0, second = 0;
    // The length test comes first because the digit reads go up to index 14.
    if (length < 15 || value[8] != L'T' || !Digits(value, 9, 2, hour) || !Digits(value, 11, 2, minute) ||
        !Digits(value, 13, 2, second))
        return false;
    // Day number 10 at 01:30:00 gives ((10 * 24 + 1) * 60 + 30) * 60 = 869400 seconds, so
    // 869400000 ms.
    out.wall = (((DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60 + second) * 1000;
    out.allDay = false;
    if (length > 15 && value[15] == L'Z') {
        out.kind = ICalTimeKind::kUtc;
    } else if (!tzid.empty()) {
        out.kind = ICalTimeKind::kZoned;
        out.tzid = tzid;
    }
    return true;
}

bool ParseICalDateTime(const std::wstring& value, const std::wstring& params, int64_t& ms, bool& allDay,
                       const UtcToLocal& toLocal) {
    ICalTime time;
    if (!ParseICalTime(value, params, std::wstring(), time)) return false;
    ms = time.wall;
    allDay = time.allDay;
    if (time.kind == ICalTimeKind::kUtc) {
        SYSTEMTIME local{};
        // With an empty toLocal, or when the conversion fails, ms keeps the UTC clock reading.
        // ParseRRule's callers in the expansion pass an empty one for that reason.
        if (toLocal && toLocal(SystemTimeFromLocalMs(time.wall), local)) ms = LocalMsFromSystemTime(local);
    }
    return true;
}

// "-P1DT2H" gives nominal -86400000 and exact -7200000. The result is written at the very end, so
// a refused value leaves out untouched.
bool ParseIsoDuration(const std::wstring& value, ICalDuration& out) {
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == L'+' || value[i] == L'-')) negative = value[i++] == L'-';
    if (i >= value.size() || value[i] != L'P') return false;
    if (++i >= value.size()) return false;
    bool timePart = false;
    bool anyDigit = false;
    bool pending = false;
    uint64_t number = 0;
    int64_t nominal = 0;
    int64_t exact = 0;
    for (; i < value.size(); ++i) {
        const wchar_t c = value[i];
        if (IsDigit(c)) {
            number = number * 10 + static_cast<unsigned>(c - L'0');
            // Tested at each digit, so the multiplication by ten cannot overflow however long the
            // number is.
            if (number > kMaxDurationNumber) return false;
            anyDigit = pending = true;
            continue;
        }
        int64_t unit = 0;
        switch (c) {
            case L'W':
                unit = kMsPerWeek;
                break;
            case L'D':
                unit = kMsPerDay;
                break;
            case L'H':
                unit = timePart ? kMsPerHour : 0;
                break;
            case L'M':
                // An M before the T would be months, which have no fixed length; the zero unit
                // makes the value fail below.
                unit = timePart ? kMsPerMinute : 0;
                break;
            case L'S':
                unit = timePart ? 1000 : 0;
                break;
            case L'T':
                // A number still waiting for its designator cannot cross the T: "P1T2H" is
                // refused.
                if (pending) return false;
                timePart = true;
                continue;
            default:
                return false;
        }
        if (unit == 0) return false;  // hours, minutes or seconds before "T"
        (c == L'W' || c == L'D' ? nominal : exact) += static_cast<int64_t>(number) * unit;
        if (nominal + exact > kMaxDurationMs) return false;
        number = 0;
        pending = false;
    }
    // A number needs its designator.
    if (!anyDigit || pending) return false;
    out.nominal = negative ? -nominal : nominal;
    out.exact = negative ? -exact : exact;
    return true;
}

bool ParseIsoDuration(const std::wstring& value, int64_t& ms) {
    ICalDuration d;
    if (!ParseIsoDuration(value, d)) return false;
    ms = d.Total();
    return true;
}

std::wstring UnescapeICalText(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'\\' && i + 1 < text.size()) {
            // The backslash and the character after it are consumed together, so an escaped
            // backslash followed by the letter n stays a backslash and an n. A lone backslash at
            // the end of the text is kept.
            c = text[++i];
            if (c == L'n' || c == L'N') c = L'\n';
        }
        out += c == L'\n' ? L' ' : c;
    }
    return out;
}

std::wstring ICalUpper(std::wstring text) {
    // Names and parameters are nearly always ASCII: no call into the system for them.
    bool ascii = true;
    for (wchar_t& c : text) {
        if (c >= 0x80) ascii = false;
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    // The ASCII letters are already done; this maps the remaining ones in place, without changing
    // the length.
    if (!ascii) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::vector<std::wstring> SplitAtChar(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::wstring::npos) {
            fields.push_back(text.substr(start));
            // The rest after the last separator is a field even when empty: "a,,b," gives "a", "",
            // "b" and "".
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace korv
