/*
 * Turns rule log entries into display text, per-rule statistics and CSV. The functions hold no
 * state and leave the entries untouched; wording comes from the text table through Tr. DisplayRows
 * formats time, action and result per entry, and the CSV export builds on those same rows, so a
 * change to the display wording also changes the exported file. The summary works on the raw
 * entries instead and counts their action and state codes.
 */
#include "rules/RuleLogRows.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace korv {

namespace {

std::wstring ResultText(const RuleLogEntry& e) {
    if (e.state == kLogFailed) return e.err.empty() ? std::wstring(Tr(1027)) : std::wstring(Tr(1027)) + L": " + e.err;
    if (e.state == kLogUndone) return Tr(1026);
    return Tr(1025);
}

// Share of handled files where the user disagreed. With 6 done, 1 undone and 1 declined this gives
// 2 / 8 = 0.25; with nothing counted it gives 0 instead of dividing by zero.
double Rate(int done, int undone, int declined) {
    const int all = done + undone + declined;
    return all == 0 ? 0.0 : static_cast<double>(undone + declined) / all;
}

}  // namespace

std::wstring FormatLogTime(int64_t seconds, int offsetMinutes) {
    int64_t t = 0;
    // If adding the offset would overflow, the time is shown unshifted, in UTC.
    if (__builtin_add_overflow(seconds, static_cast<int64_t>(offsetMinutes) * 60, &t)) t = seconds;
    // Rounding down keeps the seconds of the day non-negative before 1970: t = -60 gives day -1
    // and second 86340, shown as 23:59.
    const int64_t days = FloorDiv(t, 86400);
    const int64_t secs = t - days * 86400;
    int year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    wchar_t buf[40];
    swprintf(buf, 40, L"%04lld-%02u-%02u %02d:%02d", static_cast<long long>(year), static_cast<unsigned>(month),
             static_cast<unsigned>(day), static_cast<int>(secs / 3600), static_cast<int>((secs % 3600) / 60));
    return buf;
}

std::wstring FormatLogTimeLocal(int64_t seconds) { return FormatLogTime(seconds, LocalOffsetMinutes(seconds)); }

std::wstring RuleLogActionText(const RuleLogEntry& e) {
    const wchar_t* base = e.action == kLogMove ? Tr(1022) : e.action == kLogIgnore ? Tr(1023) : Tr(1021);
    if (e.via == 1 && e.action != kLogIgnore) return fw::FormatText(Tr(1024), {base});
    return base;
}

std::vector<RuleLogRow> RuleLog::DisplayRows(const std::vector<RuleLogEntry>& entries, bool perEntryLocal,
                                             int offsetMinutes) {
    std::vector<RuleLogRow> rows;
    rows.reserve(entries.size());
    for (const RuleLogEntry& e : entries) {
        RuleLogRow r;
        r.id = e.id;
        // With perEntryLocal the offset is looked up for the entry's own moment, so entries on
        // either side of a clock change can get different offsets.
        r.time = FormatLogTime(e.ts, perEntryLocal ? LocalOffsetMinutes(e.ts) : offsetMinutes);
        r.file = FileNameOf(e.path);
        r.ruleName = e.name;
        r.action = RuleLogActionText(e);
        r.target = e.target;
        r.result = ResultText(e);
        r.failed = e.state == kLogFailed;
        r.undone = e.state == kLogUndone;
        r.ruleId = e.rule;
        r.path = e.path;
        rows.push_back(std::move(r));
    }
    return rows;
}

RuleLogSummary RuleLog::RuleSummary(const std::vector<RuleLogEntry>& entries) {
    RuleLogSummary s;
    for (const RuleLogEntry& e : entries) {
        auto it =
            std::find_if(s.rows.begin(), s.rows.end(), [&](const RuleSummaryRow& r) { return r.ruleId == e.rule; });
        if (it == s.rows.end()) {
            // A rule whose entries all failed still gets a row, with zero counts and rate 0. The
            // iterator is taken again below because push_back may move the rows.
            s.rows.push_back({e.rule, e.name, 0, 0, 0, 0.0});
            it = s.rows.end() - 1;
        }
        // Overwritten by each entry, so a renamed rule shows the name from its last entry in the
        // given order.
        it->ruleName = e.name;
        // The order of tests matters: a failure counts in the total alone and leaves the rates
        // unchanged, and an ignore counts as declined even if its state is undone.
        if (e.state == kLogFailed) {
            ++s.failed;
        } else if (e.action == kLogIgnore) {
            ++it->declined;
            ++s.declined;
        } else if (e.state == kLogUndone) {
            ++it->undone;
            ++s.undone;
        } else {
            ++it->done;
            ++s.done;
        }
    }
    s.rate = Rate(s.done, s.undone, s.declined);
    for (RuleSummaryRow& r : s.rows)
        r.rate = Rate(r.done, r.undone, r.declined);
    // Highest correction rate first, then the larger number of entries; full ties keep the order
    // of first appearance.
    std::stable_sort(s.rows.begin(), s.rows.end(), [](const RuleSummaryRow& a, const RuleSummaryRow& b) {
        if (a.rate != b.rate) return a.rate > b.rate;
        return a.done + a.undone + a.declined > b.done + b.undone + b.declined;
    });
    return s;
}

std::wstring CsvField(const std::wstring& text, wchar_t separator) {
    std::wstring t = text;
    // A leading formula character would make a spreadsheet evaluate the cell.
    if (!t.empty() && (t[0] == L'=' || t[0] == L'+' || t[0] == L'-' || t[0] == L'@' || t[0] == L'\t' || t[0] == L'\r'))
        t.insert(t.begin(), L'\'');
    // The apostrophe is already in place here, so both protections combine: with separator ';' the
    // text =a;b becomes "'=a;b" including the quotes.
    if (t.find_first_of(std::wstring{separator, L'"', L'\n', L'\r'}) == std::wstring::npos) return t;
    std::wstring q = L"\"";
    for (wchar_t c : t) {
        // A quote inside a quoted field is doubled.
        if (c == L'"') q += L'"';
        q += c;
    }
    q += L'"';
    return q;
}

void JoinCsvLine(const std::vector<std::wstring>& fields, wchar_t separator, std::wstring& out) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += separator;
        out += CsvField(fields[i], separator);
    }
    out += L"\r\n";
}

std::wstring BuildRuleLogCsv(const std::vector<RuleLogEntry>& entries, wchar_t separator, bool perEntryLocal,
                             int offsetMinutes) {
    std::wstring out;
    JoinCsvLine({Tr(1015), Tr(1016), Tr(1017), Tr(1018), Tr(1019), Tr(1020)}, separator, out);
    // Exports the full path where the row also offers the bare file name. The field order must
    // match the header line above.
    for (const RuleLogRow& r : RuleLog::DisplayRows(entries, perEntryLocal, offsetMinutes))
        JoinCsvLine({r.time, r.path, r.ruleName, r.action, r.target, r.result}, separator, out);
    return out;
}

}  // namespace korv
