/*
 * Expands snippet templates, in which braces hold input variables, dates, times and other values.
 * ScanTemplate is the one scanner: ListSnippetVariables uses it to collect what the user has to be
 * asked, ExpandSnippetTemplate to build the finished text with the answers. Both go through
 * ParseInputVariable and SnippetVariableKey, so an answer is found again under the key by which
 * its variable was listed. Dates are computed as day numbers and turned into text only at the end.
 */
#include "snippets/SnippetTemplate.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/FileUtil.h"
#include "snippets/HtmlHelpers.h"

#include <cwctype>

namespace korv {

namespace {

// Tested before each further digit, so the largest number that passes is 1000009 (100000, then a
// 9). This keeps the later multiplication by 7 or 12 far from overflow.
constexpr int64_t kMaxOffsetBeforeDigit = 100000;
constexpr wchar_t kDefaultDatePattern[] = L"TT.MM.JJJJ";
constexpr wchar_t kDefaultTimePattern[] = L"HH:mm";

// Indexed by month - 1; both languages need the same order.
const wchar_t* const kMonthsDe[] = {L"Januar", L"Februar", L"M\u00e4rz", L"April",   L"Mai",      L"Juni",
                                    L"Juli",   L"August",  L"September", L"Oktober", L"November", L"Dezember"};
const wchar_t* const kMonthsEn[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                    L"July",    L"August",   L"September", L"October", L"November", L"December"};
// Indexed by WeekdayFromDays, so the order is fixed and must be the same in both languages.
const wchar_t* const kWeekdaysDe[] = {L"Montag",  L"Dienstag", L"Mittwoch", L"Donnerstag",
                                      L"Freitag", L"Samstag",  L"Sonntag"};
const wchar_t* const kWeekdaysEn[] = {L"Monday", L"Tuesday",  L"Wednesday", L"Thursday",
                                      L"Friday", L"Saturday", L"Sunday"};

// Decimal, padded with "0" to the width; the sign counts into the width.
std::wstring Padded(int64_t value, size_t width) {
    std::wstring digits = std::to_wstring(value < 0 ? -value : value);
    const size_t used = digits.size() + (value < 0 ? 1 : 0);
    if (used < width) digits.insert(0, width - used, L'0');
    return value < 0 ? L"-" + digits : digits;
}

// A token longer than the rest of the text compares unequal, so callers need no length check; i
// must not lie beyond the end of the text.
bool At(const std::wstring& text, size_t i, const wchar_t* token) { return text.compare(i, wcslen(token), token) == 0; }

// How many characters a literal brace takes at i: 2 for "\{" and "{{", else 0.
size_t LiteralBrace(const std::wstring& text, size_t i) {
    // A brace at the very end has no partner and is left to the scanner.
    if (i + 1 >= text.size() || text[i + 1] != L'{') return 0;
    return text[i] == L'\\' || text[i] == L'{' ? 2 : 0;
}

std::wstring TrimBlanks(const std::wstring& text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == L' ')
        --end;
    size_t start = 0;
    while (start < end && text[start] == L' ')
        ++start;
    return text.substr(start, end - start);
}

// Gives at least one piece, even for empty text, and keeps empty ones: "a||b" gives "a", "" and
// "b".
std::vector<std::wstring> SplitAtBars(const std::wstring& text) {
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find(L'|', start);
        pieces.push_back(text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos) return pieces;
        start = bar + 1;
    }
}

// A date offset such as "+7d", "-1m" or "+2j": days, or months for m, j and y.
struct DateOffset {
    int64_t amount = 0;
    bool months = false;
};

// False means that the head is no offset, upon which ResolveDate takes the argument for a pattern;
// offset is written only on success.
bool ParseDateOffset(const std::wstring& head, DateOffset& offset) {
    // The shortest offset has a sign, one digit and a unit.
    if (head.size() < 3 || (head[0] != L'+' && head[0] != L'-')) return false;
    const wchar_t unit = static_cast<wchar_t>(std::towlower(head.back()));
    int64_t factor = 0;
    bool months = false;
    switch (unit) {
        case L'd':
            factor = 1;
            break;
        case L'w':
            factor = 7;
            break;
        case L'm':
            factor = 1;
            months = true;
            break;
        case L'j':
        case L'y':
            factor = 12;
            months = true;
            break;
        default:
            return false;
    }
    int64_t n = 0;
    for (size_t i = 1; i + 1 < head.size(); ++i) {
        const wchar_t c = head[i];
        if (c < L'0' || c > L'9' || n > kMaxOffsetBeforeDigit) return false;
        n = n * 10 + (c - L'0');
    }
    // "-2w" gives -14 days, "+2j" gives 24 months.
    offset.amount = (head[0] == L'-' ? -n : n) * factor;
    offset.months = months;
    return true;
}

int64_t AddMonths(int64_t day, int64_t months) {
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    CivilFromDays(day, year, month, dayOfMonth);
    // Months are counted through from year 0, so a carry into another year needs no special case.
    // 31 January 2024 plus one month is 2024 * 12 + 0 + 1 = 24289, which is month 2 of 2024; the
    // day is then held at 29.
    const int64_t total = static_cast<int64_t>(year) * 12 + (month - 1) + months;
    // Rounding down, not towards zero, keeps the month within 1 to 12 for negative totals too.
    const int newYear = static_cast<int>(FloorDiv(total, 12));
    const int newMonth = static_cast<int>(total - static_cast<int64_t>(newYear) * 12 + 1);
    const int last = DaysInMonth(newYear, newMonth);
    return DaysFromCivil(newYear, newMonth, dayOfMonth > last ? last : dayOfMonth);
}

// The argument is empty, an offset with or without a pattern behind a colon ("+1m:MMMM JJJJ"), or
// a pattern alone.
std::wstring ResolveDate(const std::wstring& argument, const SnippetToday& today, bool english) {
    if (argument.empty()) return FormatSnippetDate(today.day, kDefaultDatePattern, english);
    const size_t colon = argument.find(L':');
    DateOffset offset;
    // The whole argument is the pattern here, so a colon in it is kept.
    if (!ParseDateOffset(argument.substr(0, colon), offset)) return FormatSnippetDate(today.day, argument, english);
    const int64_t day = offset.months ? AddMonths(today.day, offset.amount) : today.day + offset.amount;
    // "+7d:" with nothing behind the colon falls back to the default pattern.
    const bool hasPattern = colon != std::wstring::npos && colon + 1 < argument.size();
    return FormatSnippetDate(day, hasPattern ? argument.substr(colon + 1) : kDefaultDatePattern, english);
}

// For values that come from outside the template, such as answers or the clipboard. The template's
// own characters are not passed through it.
std::wstring Escaped(const std::wstring& value, const SnippetVarContext& context) {
    return context.html ? EscapeHtml(value, HtmlEscape::kQuote) : value;
}

// Calls `onPlaceholder(inner, whole, next)` for each placeholder and
// `onLiteral(character)` for everything else; onPlaceholder returns where the
// scan goes on.
template <class OnPlaceholder, class OnLiteral>
void ScanTemplate(const std::wstring& text, OnPlaceholder onPlaceholder, OnLiteral onLiteral) {
    size_t i = 0;
    while (i < text.size()) {
        // Literal braces come first, or "{{datum}" would be read as a placeholder; this way it
        // gives "{datum}" as plain text.
        if (const size_t taken = LiteralBrace(text, i)) {
            onLiteral(L'{');
            i += taken;
            continue;
        }
        if (text[i] == L'{') {
            // The first closing brace ends the placeholder, so placeholders do not nest. Without
            // one, the opening brace is an ordinary character.
            const size_t close = text.find(L'}', i + 1);
            if (close != std::wstring::npos) {
                // The callback gets the text between the braces and the positions of both braces.
                // The position it returns must lie beyond i, or the scan would not end.
                i = onPlaceholder(text.substr(i + 1, close - i - 1), i, close);
                continue;
            }
        }
        onLiteral(text[i]);
        ++i;
    }
}

}  // namespace

std::wstring SnippetVariableKey(const std::wstring& name) { return ToLower(name); }

// Reads "?Name", "?Name=default" and "?Name|a|b"; a second question mark asks for several lines.
// The result is written only on success.
bool ParseInputVariable(const std::wstring& inner, SnippetVariable& variable) {
    if (inner.size() < 2 || inner[0] != L'?') return false;
    SnippetVariable v;
    v.multiLine = inner[1] == L'?';
    const std::vector<std::wstring> pieces = SplitAtBars(inner.substr(v.multiLine ? 2 : 1));
    if (pieces.size() == 1) {
        // Only the first "=" divides, so "?Formel=a=b" has the default "a=b". In the form with
        // choices "=" has no meaning.
        const size_t eq = pieces[0].find(L'=');
        v.name = pieces[0].substr(0, eq);
        if (eq != std::wstring::npos) v.defaultValue = pieces[0].substr(eq + 1);
    } else {
        v.name = pieces[0];
        v.choices.assign(pieces.begin() + 1, pieces.end());
        // There are at least two pieces here, so a first choice exists; it serves as the default.
        v.defaultValue = v.choices.front();
    }
    // Only the name is trimmed; blanks in defaults and choices are kept.
    v.name = TrimBlanks(v.name);
    if (v.name.empty()) return false;
    variable = std::move(v);
    return true;
}

std::vector<SnippetVariable> ListSnippetVariables(const std::wstring& text) {
    std::vector<SnippetVariable> list;
    ScanTemplate(
        text,
        [&](const std::wstring& inner, size_t open, size_t close) {
            SnippetVariable v;
            if (!ParseInputVariable(inner, v)) return open + 1;  // look inside the braces as well
            const std::wstring key = SnippetVariableKey(v.name);
            bool known = false;
            for (const SnippetVariable& e : list)
                known = known || SnippetVariableKey(e.name) == key;
            // The first occurrence decides on default, choices and line mode; later ones with the
            // same name, whatever the case, add nothing.
            if (!known) list.push_back(std::move(v));
            return close + 1;
        },
        [](wchar_t) {});
    return list;
}

SnippetToday SnippetTodayOf(int64_t now) {
    SnippetToday t;
    // Rounding down keeps msOfDay from being negative for times before day 0: now = -1 gives day
    // -1 and kMsPerDay - 1.
    t.day = FloorDiv(now, kMsPerDay);
    t.msOfDay = now - t.day * kMsPerDay;
    return t;
}

std::wstring ResolveSnippetVariable(const std::wstring& inner, const std::wstring& whole,
                                    const SnippetVarContext& context, const SnippetToday& today, size_t expandedLength,
                                    int32_t& caret) {
    SnippetVariable input;
    if (ParseInputVariable(inner, input)) {
        // A variable without an answer takes the default written in this very placeholder.
        const auto asked = context.askedValues.find(SnippetVariableKey(input.name));
        return Escaped(asked != context.askedValues.end() ? asked->second : input.defaultValue, context);
    }
    const size_t colon = inner.find(L':');
    // Only the first colon ends the name, so a time pattern such as "HH:mm" reaches the argument
    // whole.
    const std::wstring name = ToLower(inner.substr(0, colon));
    const std::wstring argument = colon == std::wstring::npos ? std::wstring() : inner.substr(colon + 1);
    if (name == L"datum" || name == L"date") return ResolveDate(argument, today, context.english);
    if (name == L"uhrzeit" || name == L"time")
        return FormatSnippetTime(today.msOfDay, argument.empty() ? kDefaultTimePattern : argument);
    if (name == L"wochentag" || name == L"weekday")
        return (context.english ? kWeekdaysEn : kWeekdaysDe)[WeekdayFromDays(today.day)];
    if (name == L"benutzer" || name == L"user") return Escaped(context.userName, context);
    if (name == L"computer") return Escaped(context.computerName, context);
    if (name == L"zwischenablage" || name == L"clipboard") return Escaped(context.clipboardText, context);
    if (name == L"cursor") {
        // The length expanded so far is the caret position. Only the first cursor placeholder sets
        // it; later ones just vanish from the text.
        if (caret < 0) caret = static_cast<int32_t>(expandedLength);
        return {};
    }
    // An unknown name comes back with its braces, so text such as "{color:red}" passes unchanged.
    return whole;
}

SnippetExpansion ExpandSnippetTemplate(const std::wstring& text, const SnippetVarContext& context) {
    SnippetExpansion e;
    e.text.reserve(text.size());
    // Taken once, so that all dates and times in one expansion agree even around midnight.
    const SnippetToday today = SnippetTodayOf(context.now);
    ScanTemplate(
        text,
        [&](const std::wstring& inner, size_t open, size_t close) {
            // The value is appended without being scanned again: a "{datum}" inside the clipboard
            // text stays as it is.
            e.text += ResolveSnippetVariable(inner, text.substr(open, close - open + 1), context, today, e.text.size(),
                                             e.caret);
            return close + 1;
        },
        [&](wchar_t c) { e.text += c; });
    return e;
}

std::wstring FormatSnippetDate(int64_t day, const std::wstring& pattern, bool english) {
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    CivilFromDays(day, year, month, dayOfMonth);
    std::wstring out;
    size_t i = 0;
    while (i < pattern.size()) {
        // Longer tokens must be tested before their shorter beginnings; otherwise "MMMM" in March
        // would give "0303" instead of the name. Tokens are case-sensitive.
        if (At(pattern, i, L"JJJJ")) {
            out += Padded(year, 4);
            i += 4;
        } else if (At(pattern, i, L"JJ")) {
            // The second remainder brings negative years into 0 to 99: year -1 gives 99.
            out += Padded(((year % 100) + 100) % 100, 2);
            i += 2;
        } else if (At(pattern, i, L"MMMM")) {
            out += (english ? kMonthsEn : kMonthsDe)[month - 1];
            i += 4;
        } else if (At(pattern, i, L"MM")) {
            out += Padded(month, 2);
            i += 2;
        } else if (At(pattern, i, L"TT")) {
            out += Padded(dayOfMonth, 2);
            i += 2;
        } else if (At(pattern, i, L"WWWW")) {
            out += (english ? kWeekdaysEn : kWeekdaysDe)[WeekdayFromDays(day)];
            i += 4;
        } else {
            // Anything else is copied, including a single "T" or "M".
            out += pattern[i++];
        }
    }
    return out;
}

std::wstring FormatSnippetTime(int64_t msOfDay, const std::wstring& pattern) {
    // For example, 49530000 ms are 49530 seconds: 13 hours, 825 % 60 = 45 minutes and 30 seconds.
    // Hours are not wrapped at 24, so msOfDay must lie within one day.
    const int64_t seconds = msOfDay / 1000;
    std::wstring out;
    size_t i = 0;
    while (i < pattern.size()) {
        if (At(pattern, i, L"HH")) {
            out += Padded(seconds / 3600, 2);
            i += 2;
        } else if (At(pattern, i, L"mm")) {
            out += Padded(seconds / 60 % 60, 2);
            i += 2;
        } else if (At(pattern, i, L"ss")) {
            out += Padded(seconds % 60, 2);
            i += 2;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

}  // namespace korv
