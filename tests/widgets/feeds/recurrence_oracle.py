#!/usr/bin/env python3
"""The recurrence oracle, with python-dateutil.

recurrence_oracle.py TABLE OUT [CALENDARS CALOUT]

Expands every case of the recurrence table in each of three local zones (UTC,
Central Europe, New York) and writes "name<TAB>zone<TAB>source<TAB>starts"
lines to OUT: source is "dateutil", or "stated" for a case whose table row
states its result; starts are comma-separated local times (YYYYMMDDTHHMMSS)
inside the case's window [from, to), or "-".

With CALENDARS (cases of whole calendars, see calendar_cases.txt), writes
"name<TAB>zone<TAB>source<TAB>rows" lines to CALOUT for the zones Central
Europe and New York: rows are "START END title" (YYYYMMDDTHHMMSS) in the
local zone, joined by "|", ordered by start and title, or "-". Each
occurrence lasts as long as the first: DTEND - DTSTART as elapsed time (dates:
whole days), or DURATION with its weeks and days on the event's wall clock and
its hours, minutes and seconds as elapsed time; an RDATE period has its own
length. Both files are written atomically."""
import datetime
import io
import os
import re
import sys

from dateutil import tz
from dateutil.rrule import rruleset, rrulestr

UTC = datetime.timezone.utc
# The same rules every year, as the tests' zone seams give them.
ZONES = {
    "utc": UTC,
    "cet": tz.tzstr("CET-1CEST,M3.5.0,M10.5.0/3"),
    "ny": tz.tzstr("EST5EDT,M3.2.0,M11.1.0"),
}
# The Windows zone names the calendar cases use.
WINDOWS_ZONES = {
    "W. Europe Standard Time": "Europe/Berlin",
    "Eastern Standard Time": "America/New_York",
    "Tokyo Standard Time": "Asia/Tokyo",
}


def parse(text, zone):
    fmt = "%Y%m%d" if len(text) == 8 else "%Y%m%dT%H%M%S"
    value = datetime.datetime.strptime(text, fmt)
    return value.replace(tzinfo=zone) if zone else value


def until_in_utc(rule):
    for part in rule.split(";"):
        name, _, value = part.partition("=")
        if name.upper() == "UNTIL":
            return value.upper().endswith("Z")
    return False


def expand(dtstart, rule, exdates, lo, hi, local):
    # dateutil wants DTSTART aware exactly when UNTIL is given in UTC: then
    # the floating times are read in the local zone.
    zone = local if until_in_utc(rule) else None
    rules = rruleset()
    rules.rrule(rrulestr(rule, dtstart=parse(dtstart, zone)))
    for ex in exdates:
        rules.exdate(parse(ex, zone))
    hi_time = parse(hi, zone)
    found = rules.between(parse(lo, zone), hi_time, inc=True)
    return [d.strftime("%Y%m%dT%H%M%S") for d in found if d < hi_time]


def write(path, lines):
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.writelines(lines)
    os.replace(path + ".tmp", path)


def table_lines(table):
    lines = []
    names = set()
    with open(table, encoding="utf-8") as f:
        for row in f:
            row = row.rstrip("\n")
            if not row or row.startswith("#"):
                continue
            name, dtstart, rule, exdate, lo, hi, stated = row.split("\t")
            if name in names:
                sys.exit("recurrence_oracle: case %s twice" % name)
            names.add(name)
            for key, local in ZONES.items():
                if stated != "-":
                    source = "stated"
                    starts = [] if stated == "none" else stated.split(",")
                else:
                    source = "dateutil"
                    starts = expand(dtstart, rule, [] if exdate == "-" else exdate.split(","), lo, hi, local)
                lines.append("%s\t%s\t%s\t%s\n" % (name, key, source, ",".join(starts) or "-"))
    return lines


# --- whole calendars ---------------------------------------------------------


def content_line(line):
    head, _, value = line.partition(":")
    name, *params = head.split(";")
    return name.upper(), {k.upper(): v.strip('"') for k, v in (p.split("=", 1) for p in params)}, value


class Calendar:
    def __init__(self, lines):
        self.zones = {}
        self.events = []
        zone_text = []
        event = None
        depth = 0
        for line in lines:
            name, params, value = content_line(line)
            if zone_text and not (name == "END" and value == "VTIMEZONE"):
                zone_text.append(line)
            elif name == "BEGIN" and value == "VTIMEZONE":
                zone_text = [line]
            elif name == "END" and value == "VTIMEZONE":
                zone_text.append(line)
                parsed = tz.tzical(io.StringIO("\n".join(zone_text) + "\n"))
                for key in parsed.keys():
                    self.zones[key] = parsed.get(key)
                zone_text = []
            elif name == "BEGIN" and value == "VEVENT" and event is None:
                event = {"lines": []}
            elif event is not None and name == "BEGIN":
                depth += 1
            elif event is not None and name == "END" and depth:
                depth -= 1
            elif event is not None and name == "END" and value == "VEVENT":
                self.events.append(event)
                event = None
            elif event is not None and not depth:
                event["lines"].append((name, params, value))

    def zone(self, params, value):
        """The tzinfo of a value: UTC, its TZID's zone, or None (floating)."""
        if value.endswith("Z"):
            return UTC
        tzid = params.get("TZID")
        if not tzid:
            return None
        if tzid in self.zones:
            return self.zones[tzid]
        return tz.gettz(WINDOWS_ZONES.get(tzid, tzid))

    def time(self, params, text, local):
        """One time; floating ones on the local clock, dates naive."""
        if len(text) == 8:
            return parse(text, None)
        return parse(text.rstrip("Z"), self.zone(params, text) or local)

    def times(self, params, value, local):
        """Every time of a value list (of a period its start)."""
        return [self.time(params, field.split("/")[0], local) for field in value.split(",")]

    def periods(self, params, value, local):
        """Each time of an RDATE list with the length of its period, or None."""
        out = []
        for field in value.split(","):
            start_text, _, rest = field.partition("/")
            start = self.time(params, start_text, local)
            length = None
            if rest and duration(rest):
                length = duration(rest)
            elif rest:
                length = elapsed(start, self.time(params, rest, local))
            out.append((start, length))
        return out


def duration(text):
    """A DURATION value as (nominal, exact) timedeltas, or None."""
    match = re.fullmatch(r"([+-]?)P(?:(\d+)W)?(?:(\d+)D)?(?:T(?:(\d+)H)?(?:(\d+)M)?(?:(\d+)S)?)?", text)
    if not match or not any(match.groups()[1:]):
        return None
    sign = -1 if match.group(1) == "-" else 1
    weeks, days, hours, minutes, seconds = (int(g or 0) for g in match.groups()[1:])
    return (sign * datetime.timedelta(weeks=weeks, days=days),
            sign * datetime.timedelta(hours=hours, minutes=minutes, seconds=seconds))


def elapsed(start, end):
    """From start to end as exact time; dates count whole days."""
    if start.tzinfo is None:
        return (end - start, datetime.timedelta(0))
    exact = end.astimezone(UTC) - start.astimezone(UTC)
    written = end.astimezone(start.tzinfo).replace(tzinfo=None) - start.replace(tzinfo=None)
    # A start in the hour a change forward skips can swallow a written length.
    if exact <= datetime.timedelta(0) < written:
        exact = written
    return (datetime.timedelta(0), exact)


def occurrence_end(start, length, local):
    """The local end of an occurrence that starts at that (aware or all-day) time."""
    nominal, exact = length
    if start.tzinfo is None:
        return start + max(nominal + exact, datetime.timedelta(0))
    local_start = start.astimezone(local).replace(tzinfo=None)
    if nominal + exact <= datetime.timedelta(0):
        return local_start
    utc_start = start.astimezone(UTC)
    utc_end = (start.replace(tzinfo=None) + nominal).replace(tzinfo=start.tzinfo).astimezone(UTC) + exact
    end = utc_end.astimezone(local).replace(tzinfo=None)
    # The local clock going back inside the occurrence would show its end first.
    return end if end > local_start else local_start + (utc_end - utc_start)


def event_length(calendar, props, start, local):
    """The (nominal, exact) length of each occurrence of an event."""
    if "DTEND" in props:
        params, value = props["DTEND"][0]
        return elapsed(start, calendar.time(params, value, local))
    if "DURATION" in props:
        found = duration(props["DURATION"][0][1])
        if found:
            return found
    return (datetime.timedelta(days=1 if start.tzinfo is None else 0), datetime.timedelta(0))


def expand_calendar(calendar, lo, hi, local):
    """Rows "start end title" of every occurrence that starts in [lo, hi) on the local clock."""
    overrides = {}
    for event in calendar.events:
        props = {}
        for name, params, value in event["lines"]:
            props.setdefault(name, []).append((params, value))
        event["props"] = props
        if "RECURRENCE-ID" in props and "UID" in props:
            params, value = props["RECURRENCE-ID"][0]
            overrides.setdefault(props["UID"][0][1], []).extend(calendar.times(params, value, local))
    rows = []
    for event in calendar.events:
        props = event["props"]
        if any(v.upper() == "CANCELLED" for _, v in props.get("STATUS", [])):
            continue
        params, value = props["DTSTART"][0]
        start = calendar.times(params, value, local)[0]
        all_day = start.tzinfo is None
        title = props.get("SUMMARY", [({}, "(?)")])[0][1]
        length = event_length(calendar, props, start, local)
        own_lengths = {}
        found = rruleset()
        if "RRULE" in props:
            found.rrule(rrulestr(props["RRULE"][0][1], dtstart=start))
        else:
            found.rdate(start)
        for params, value in props.get("RDATE", []):
            for t, period in calendar.periods(params, value, local):
                found.rdate(t)
                if period:
                    own_lengths.setdefault(t, period)
        for params, value in props.get("EXDATE", []):
            for t in calendar.times(params, value, local):
                found.exdate(t)
        if "RECURRENCE-ID" not in props and "UID" in props:
            for t in overrides.get(props["UID"][0][1], []):
                found.exdate(t)
        margin = datetime.timedelta(days=2)
        if all_day:
            candidates = found.between(lo - margin, hi + margin, inc=True)
        else:
            candidates = found.between((lo - margin).replace(tzinfo=local), (hi + margin).replace(tzinfo=local),
                                       inc=True)
        for t in candidates:
            wall = t if all_day else t.astimezone(local).replace(tzinfo=None)
            if lo <= wall < hi:
                rows.append((wall, title, occurrence_end(t, own_lengths.get(t, length), local)))
    rows.sort(key=lambda row: (row[0], row[1]))
    stamp = "%Y%m%dT%H%M%S"
    return ["%s %s %s" % (w.strftime(stamp), end.strftime(stamp), title) for w, title, end in rows]


def calendar_lines(path):
    lines = []
    names = set()
    case = None
    with open(path, encoding="utf-8") as f:
        for row in f:
            row = row.rstrip("\n")
            if not row or row.startswith("#"):
                continue
            if row.startswith("case "):
                _, name, lo, hi = row.split(" ")
                if name in names:
                    sys.exit("recurrence_oracle: calendar case %s twice" % name)
                names.add(name)
                case = {"name": name, "lo": lo, "hi": hi, "lines": [], "stated": {}}
            elif row.startswith("stated "):
                _, key, result = row.split(" ", 2)
                case["stated"][key] = result
            elif row == "end":
                calendar = Calendar(case["lines"])
                for key in ("cet", "ny"):
                    if key in case["stated"]:
                        lines.append("%s\t%s\tstated\t%s\n" % (case["name"], key, case["stated"][key]))
                        continue
                    rows = expand_calendar(calendar, parse(case["lo"], None), parse(case["hi"], None), ZONES[key])
                    lines.append("%s\t%s\tdateutil\t%s\n" % (case["name"], key, "|".join(rows) or "-"))
                case = None
            else:
                case["lines"].append(row)
    return lines


def main():
    table, out = sys.argv[1], sys.argv[2]
    outputs = [(out, table_lines(table))]
    if len(sys.argv) > 4:
        outputs.append((sys.argv[4], calendar_lines(sys.argv[3])))
    for path, _ in outputs:
        if os.path.exists(path):
            os.remove(path)
    for path, lines in outputs:
        write(path, lines)
        print("recurrence_oracle: %d cases written to %s" % (len(lines), path))


if __name__ == "__main__":
    main()
